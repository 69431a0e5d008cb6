/*
 * qzfiletool.h - the parameter store of qzprintconf.
 *
 * The store is one RcInfo record per process (g_RcInfo), statically
 * initialised from the built-in table of 22 print parameters.  A run uses it
 * in this order, and nothing is reset between the stages:
 *
 *   1. the caller copies the printer name into szPrinter and szSection;
 *   2. LoadFuncFile() reads the capability file: it permits choices
 *      (nEnable) of LIST rows and sets the bounds (nMin, nMax) of RANGE rows;
 *   3. LoadRcFile() reads the settings file into szSection, nIndex and
 *      nValue, without applying permissions or bounds;
 *   4. SelectParamItem() / SetNumericalParam() with a non-zero check apply
 *      user choices against the permissions and bounds;
 *   5. WriteRcFile() writes all 22 rows back.
 *
 * Rows are named by their position 0..21 in the table.  Lookups return -1
 * for an unknown key or option and -2 for a line without "=".  Row results
 * are 0 for success, -1 (not found or malformed), -2 (choice not permitted)
 * or -3 (number out of bounds).  Operations that touch files return a status
 * code (ERR_*), and report it once through ReportError() at the point where
 * it is detected, so the caller only passes the code on.
 *
 * Files:
 *   - both readers take a file in pieces of at most QZ_LINE_SIZE - 1
 *     characters, drop a carriage return that ends a line, remove every
 *     space and tab, and skip empty lines and lines starting with "#";
 *   - a read error is reported like a file that cannot be opened, so a
 *     partly read settings file is never taken for a whole one;
 *   - both readers open only regular files, without blocking: a FIFO,
 *     device, socket or directory is reported as a file that cannot be
 *     opened; so is a symbolic link owned by anyone but root or the user
 *     running (another user cannot point a privileged run elsewhere);
 *   - both readers read at most QZ_FILE_MAX bytes, whatever size the file
 *     claims: a longer file is reported as a file that cannot be read;
 *   - WriteRcFile() never truncates the file in place: it writes a
 *     temporary file beside it ("<path>.qztmp.XXXXXX"), syncs it and
 *     renames it over the path, so the path holds the complete old or the
 *     complete new file at every instant.  The new file keeps the
 *     permission bits and group of the file it replaces (and its owner, for
 *     root), never with write permission for others; a file that did not
 *     exist gets QZ_SETTINGS_MODE.  Any write, sync, chmod, close or rename
 *     error is reported and leaves no temporary file behind;
 *   - whenever ERR_OPEN_FILE is reported, the call that failed and its
 *     error text follow as one more Trace() line.
 *
 * Signals: the first WriteRcFile() of a process ignores SIGXFSZ from then
 * on (a file-size limit then fails the write, which is reported, instead of
 * killing the process) and installs handlers for SIGINT, SIGTERM and SIGHUP
 * that remove its temporary file and end the process by the same signal.
 * Signals the process ignores stay ignored.  The readers install nothing.
 *
 * Writers: the store serializes nothing by itself.  Programs that read,
 * change and rewrite a settings file take the settings lock of this
 * project's programs first (flock on the lock file "<path>.qzlock" beside
 * it, never on the settings file itself); print filters that only read
 * need no lock, since the rename keeps every read whole.
 *
 * Stack: no call uses more than 8 KiB of stack, so the store runs on
 * threads with small stacks.  The readers borrow one 128 KiB read buffer in
 * static storage; a reader that finds it in use by another thread reads
 * through 4 KiB of its own instead.
 *
 * Pointers: the null pointers named at GetParamType(), GetParamItemValue(),
 * GetPjpInnerValue() and FreeConstraint() stop the program with an
 * assertion; the other operations use their pointers without checking them.
 * The store's assertions stay active in every build.
 *
 * Numbers in text are read as base-10 integers: leading white space and a
 * sign are accepted, conversion stops at the first non-digit, text without
 * digits gives 0 and out-of-range text saturates at the 32-bit limits.
 *
 * Tracing: every trace point calls Trace().  A program may define its own
 * (the tool links a sink that discards or one that appends to a log);
 * otherwise the library's own, which discards, is linked in.
 *
 * Heap: only AddConstraint() allocates; its copies belong to the list.
 *
 * The functions are not thread-safe.
 */
#ifndef QZFILETOOL_H
#define QZFILETOOL_H

#include <stddef.h>
#include <stdint.h>
#include <sys/stat.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define QZ_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QZ_PRINTF_LIKE(fmt, args)
#endif

enum {
	QZ_PARAM_COUNT = 22,      /* rows of the built-in table */
	QZ_MAX_CHOICES = 30,      /* nEnable entries per row */
	QZ_NAME_SIZE = 32,        /* szPrinter, szSection: 31 + terminator */
	QZ_LINE_SIZE = 1024,      /* a data-file line is read in such pieces */
	QZ_VALUE_SIZE = 1025,     /* SplitParamLine() value buffer */
	QZ_FIXED_CONSTRAINTS = 2, /* built-in constraint strings */
	QZ_MAX_CONSTRAINTS = 32,  /* capacity of the constraint list */
	QZ_RC_TEXT_SIZE = 2048,   /* FormatRcFile(): a whole settings file */
	QZ_SETTINGS_MODE = 0644,  /* WriteRcFile(): mode of a file it creates */
	QZ_FILE_MAX = 268435456   /* readers: bytes read at most (256 MiB) */
};

/* Kinds, as GetParamType() returns them. */
enum {
	PARAM_TYPE_LIST = 0,
	PARAM_TYPE_RANGE = 1,
	PARAM_TYPE_FIXED = 2,
	PARAM_TYPE_NONE = 3
};

/* Status codes; the process exit status is one of them. */
enum {
	ERR_OPEN_FILE = 1,
	ERR_INVALID_OPTION = 2,
	ERR_EXCEPTION = 3,
	ERR_NO_SECTION = 4,
	ERR_RC_PRINTER = 5,
	ERR_PAPERINF_FORMAT = 6,
	ERR_PAPERINF_MISSING = 7,
	ERR_UNSUPPORTED_MODEL = 8,
	ERR_NO_MEMORY = 9,
	ERR_PRINT_PHASE = 10,
	ERR_PROHIBITED = 11,
	ERR_OUT_OF_RANGE = 12
};

/* One parameter row.  A number-valued row has nItemCount 0 and no lists. */
typedef struct ParamInfo {
	const char *pszKey;                /* key in the data files */
	const char *pszOption;             /* command-line option, or NULL */
	int16_t nItemCount;                /* number of choices */
	const char *const *ppszLabel;      /* display label of each choice */
	const char *const *ppszValue;      /* value word of each choice */
	const int16_t *pnInnerValue;       /* device code of each choice */
	int16_t nEnable[QZ_MAX_CHOICES];   /* exactly 1: choice permitted */
	int16_t nMax;                      /* bounds of a number-valued row */
	int16_t nMin;
	int16_t nValue;                    /* current number */
	int16_t nIndex;                    /* selected choice, -1 for none */
} ParamInfo;

/* The settings record. */
typedef struct RcInfo {
	char szPrinter[QZ_NAME_SIZE];      /* printer served by this run */
	char szSection[QZ_NAME_SIZE];      /* section name of the settings file */
	int32_t nParamCount;               /* 22 */
	ParamInfo *pParams;                /* the rows, in table order */
	int16_t nFixedConstraints;         /* built-in constraint strings: 2 */
	int16_t nConstraints;              /* strings currently held */
	char **ppszConstraints;            /* fixed array of QZ_MAX_CONSTRAINTS */
} RcInfo;

/* The process's record. */
extern RcInfo g_RcInfo;

/*
 * Diagnostics.
 *
 * ReportError() writes the one-line message of a status code to standard
 * error (the form with detail when pszDetail is not NULL and the code has
 * one; codes 6, 7 and 8 need a detail) and returns nCode unchanged.  0,
 * negative codes and codes above 12 print nothing.
 */
int ReportError(int nCode, const char *pszDetail);

/* ReportError() with the detail "first second", written in full however
 * long it is.  Both texts must be non-NULL. */
int ReportErrorPair(int nCode, const char *pszFirst, const char *pszSecond);

/*
 * Every trace point calls Trace() with a printf format that carries its own
 * line feed.  The program's sink defines it; the library's own discards and
 * returns 0.
 */
int Trace(const char *pszFormat, ...) QZ_PRINTF_LIKE(1, 2);

/*
 * Parameter table.
 *
 * GetParamType() returns the kind of a row: PARAM_TYPE_RANGE for the
 * number rows (4 and 13..18), PARAM_TYPE_NONE for row 20, PARAM_TYPE_FIXED
 * for row 21, PARAM_TYPE_LIST for every other row of the table, and
 * PARAM_TYPE_NONE for a row outside 0..21 or beyond pRcInfo->nParamCount.
 * A null pRcInfo stops the program.
 */
int GetParamType(int nRow, const RcInfo *pRcInfo);

/*
 * SplitParamLine() splits pszLine at its first "=": the text after it is
 * copied, with a terminator, into pszValue, which must hold QZ_VALUE_SIZE
 * characters (longer text is cut there; a data-file line never is).
 * Returns the first row whose key equals the text before the "=", -1 when
 * no row has that key, -2 when the line holds no "=" (pszValue is then
 * untouched).  Keys are looked up in g_RcInfo, whatever record the caller
 * works on.
 */
int SplitParamLine(const char *pszLine, char *pszValue);

/*
 * FindParamByOption() returns the first row of g_RcInfo whose option word
 * equals pszOption exactly, or -1 (rows without an option never match, so
 * row 21 is never returned, nor is "-rcfile" an option).
 */
int FindParamByOption(const char *pszOption);

/*
 * EnableParamItem() permits (nEnable = 1) the first choice of *pParam whose
 * value word equals pszValue and returns 1; returns 0 and changes nothing
 * when no choice matches.  It never clears a permission.
 */
int EnableParamItem(const char *pszValue, ParamInfo *pParam);

/*
 * FindParamItem() returns the index of the first choice of row nRow whose
 * value word equals pszValue, or -1 when the row has none (number rows
 * have no choices) or is not a row of the record.  Nothing changes.
 */
int FindParamItem(int nRow, const char *pszValue, const RcInfo *pRcInfo);

/*
 * SelectParamItem() selects the choice of row nRow (0..21, a choice row)
 * whose value word equals pszValue.  nCheck 0 takes any choice of the row
 * (the settings file's value); non-zero takes only a permitted one.
 * Returns 0 with nIndex set; -1 when the row has no such word (nIndex
 * unchanged); -2 when the check refuses it: then nIndex is set to -1, and
 * the row has no selection until one is made, so WriteRcFile() refuses to
 * write the record (the tool ends its run before writing).
 */
int SelectParamItem(int nRow, const char *pszValue, RcInfo *pRcInfo,
    int nCheck);

/*
 * SetNumericalParam() converts pszText (base 10, as above) for the number
 * row nRow (0..21).  nCheck 0 stores it truncated to 16 bits, unchecked;
 * non-zero refuses (-3, nValue unchanged) a number outside nMin..nMax,
 * compared at full width.  Returns 0 or -3, and traces the attempt.
 */
int SetNumericalParam(int nRow, const char *pszText, RcInfo *pRcInfo,
    int nCheck);

/*
 * Capability and settings files.
 *
 * LoadFuncFile() reads the capability file at pszPath into the permissions
 * and bounds of *pRcInfo: inside "[SelectionItem]" sections, LIST rows take
 * their brace lists (EntrySelectList) and RANGE rows their ranges
 * (EntrySelectRange); everything else is skipped.  Permissions accumulate
 * over calls; nothing is cleared.  Returns 0, or ERR_OPEN_FILE (reported
 * with pszPath) when the file cannot be opened as a regular file or read.
 * Malformed entries never make it fail.
 */
int LoadFuncFile(const char *pszPath, RcInfo *pRcInfo);

/*
 * What the readers cannot use.  Each such line of a capability or settings
 * file has one of these problems:
 */
enum {
	QZ_LINE_OTHER_SECTION = 1, /* a "[...]" line other than [SelectionItem] */
	QZ_LINE_OUTSIDE_SECTION,   /* an entry before any [SelectionItem] */
	QZ_LINE_NO_EQUALS,         /* a line without "=" */
	QZ_LINE_UNKNOWN_KEY,       /* a key no row has */
	QZ_LINE_NOT_RESTRICTABLE,  /* a row the capability file cannot limit */
	QZ_LINE_BAD_LIST,          /* no brace list, not closed, or no known word */
	QZ_LINE_BAD_RANGE,         /* not {"lo~hi"} with two numbers */
	QZ_LINE_DUPLICATE_KEY,     /* a key given before in the same file */
	QZ_LINE_BAD_VALUE          /* settings: not a value word, not a number */
};

typedef struct FileReport {
	/* Called, when not NULL, for every line that could not be used, with
	 * its line number in the file (from 1), its problem (QZ_LINE_*) and
	 * the line as read (blanks removed). */
	void (*pLineSink)(void *pContext, int nLine, int nProblem,
	    const char *pszLine);
	void *pContext;
	/* Set by the reader: the lines with a known key (in a capability file,
	 * inside [SelectionItem]), and the line on which each row was last
	 * given (in a settings file: last given a value it took; 0: none). */
	int nKnownEntries;
	int anRowLine[QZ_PARAM_COUNT];
} FileReport;

/*
 * LoadFuncFileReport() and LoadRcFileReport() are LoadFuncFile() and
 * LoadRcFile() that also fill *pReport (which must not be NULL).  Same
 * status, same reporting, same effect on the record.
 */
int LoadFuncFileReport(const char *pszPath, RcInfo *pRcInfo,
    FileReport *pReport);
int LoadRcFileReport(const char *pszPath, RcInfo *pRcInfo,
    FileReport *pReport);

/*
 * EntrySelectList() permits each value word of a brace list "{a,b,...}"
 * (pszEntry, blanks already removed) that is a choice of row nRow.  The
 * list ends at its first "}".  Returns 0 when at least one word matched
 * and the list was closed; -1 otherwise, keeping what matched before the
 * text ran out.
 */
int EntrySelectList(int nRow, const char *pszEntry, RcInfo *pRcInfo);

/*
 * EntrySelectRange() sets nMin and nMax of row nRow from a range
 * {"lo~hi"} in either order, each truncated to 16 bits.  Returns 0, or -1
 * with the bounds unchanged when pszEntry is NULL or does not start with
 * "{" and a double quote, or lacks the "~" and the closing quote.
 */
int EntrySelectRange(int nRow, const char *pszEntry, RcInfo *pRcInfo);

/*
 * LoadRcFile() reads the settings file at pszPath into szSection, nIndex
 * and nValue, without permissions or bounds.  Unknown keys and value words
 * are skipped.  Returns 0; ERR_OPEN_FILE (reported with pszPath) when it
 * cannot be opened as a regular file or read; ERR_RC_PRINTER (reported)
 * for a line before the header, a second header, or a section name that is
 * empty or over 31 characters - the lines before it stay applied.
 */
int LoadRcFile(const char *pszPath, RcInfo *pRcInfo);

/*
 * Reading from a descriptor or from text.
 *
 * A caller that has already opened a file, and checked its owner, mode or
 * type on that descriptor, hands the descriptor over, so that what is read
 * is what was checked; a caller that holds the file's bytes (read once,
 * checked, and about to be installed) hands the text over.  Either way no
 * path is opened.
 *
 *   - nFd >= 0: the file is read from the descriptor's offset to its end,
 *     at most QZ_FILE_MAX bytes; the descriptor is left open, its offset
 *     at the end of what was read;
 *   - nFd < 0: the nTextLength bytes at pchText are read (a NUL byte ends
 *     its line there, as in a file);
 *   - pszName is the detail of the messages reported (a path, or a name
 *     for the caller's reader).
 *
 * LoadFuncSource() and LoadRcSource() read such a source exactly as
 * LoadFuncFileReport() and LoadRcFileReport() read a path: same statuses,
 * same messages (ERR_OPEN_FILE with pszName for a read that fails or
 * passes QZ_FILE_MAX bytes), same effect on the record.  pReport may be
 * NULL.  The path readers are these, after one open.
 */
typedef struct DataSource {
	int nFd;                /* >= 0: read from this open descriptor */
	const char *pchText;    /* nFd < 0: these bytes */
	size_t nTextLength;
	const char *pszName;    /* named in messages */
} DataSource;

int LoadFuncSource(const DataSource *pSource, RcInfo *pRcInfo,
    FileReport *pReport);
int LoadRcSource(const DataSource *pSource, RcInfo *pRcInfo,
    FileReport *pReport);

/*
 * WriteRcFile() writes the header "[szSection]" and all 22 rows, replacing
 * the file at pszPath durably, keeping its access (see Files above).  Returns 0,
 * or ERR_OPEN_FILE (reported with pszPath), the old file still in place,
 * when a choice row has no valid selection or any step of the write fails.
 * A folder that cannot be synced afterwards is not a failure, and it says
 * nothing of it: the C++ PutRcFile() below tells it.
 */
int WriteRcFile(const char *pszPath, const RcInfo *pRcInfo);

/*
 * PutRcFile() is the one writer of settings text: WriteRcFile() without
 * the report, for a caller that says what failed in its own words.  With
 * pKept, the new file takes the access (as above) of the file that stat
 * describes - the settings file as the caller read it under its lock -
 * instead of whatever the path names by now.  Returns 0, or -1 with
 * nothing reported, the old file still in place, and the failing call and
 * its errno recorded for the caller (the trace line of ERR_OPEN_FILE).
 */
int PutRcFile(const char *pszPath, const RcInfo *pRcInfo,
    const struct stat *pKept);

/*
 * FormatRcFile() formats exactly the text WriteRcFile() writes into pszBuf,
 * with a terminator; QZ_RC_TEXT_SIZE characters always suffice.  Returns
 * its length, or -1 (nothing reported) when a choice row has no valid
 * selection or the text does not fit in nSize.
 */
int FormatRcFile(char *pszBuf, int nSize, const RcInfo *pRcInfo);

/*
 * Formats the settings line of nRow, with its line feed and a terminator,
 * into pszBuf.  Returns its length; 0 for a row outside 0..21 (nothing
 * written); -1 when it does not fit in nSize or when a choice row has no
 * valid selection (then the row cannot be written faithfully).
 */
int WriteParamLine(char *pszBuf, int nSize, int nRow, const RcInfo *pRcInfo);

/*
 * Queries.  None of them prints anything but trace lines.
 *
 * GetParamItemValue() writes the current value of a row as text into
 * pszBuf: the selected value word of a LIST or FIXED row, or the number of
 * a RANGE row that lies within its bounds.  Returns 0, or -1 with pszBuf
 * untouched when the row has no such value (row 20 and invalid rows never
 * do) or when the text and its terminator do not fit in nSize (traced as
 * "ERROR: Insufficient buffer size.").  A null record or buffer and an
 * nSize of 0 stop the program.
 *
 * GetPjpInnerValue() returns the device code of the selected choice of a
 * row; a row without a selected choice stops the program.
 *
 * GetParamValueString() returns the value word selected for a key, or NULL
 * for an unknown key or a row without a valid selection.
 */
int GetParamItemValue(int nRow, const RcInfo *pRcInfo, char *pszBuf,
    int nSize);
int GetPjpInnerValue(int nRow, const RcInfo *pRcInfo);
const char *GetParamValueString(const char *pszKey, const RcInfo *pRcInfo);

/*
 * MatchConstraintItem() returns 1 when pszValue belongs to the brace list
 * of pszList: the text from its first "{" to its first "}", items separated
 * by ",".  PARAM_TYPE_LIST and PARAM_TYPE_FIXED compare words exactly;
 * PARAM_TYPE_RANGE compares the value as a number (16 bits) with items
 * "lo~hi" (either order), "lo~" or a single number.  Any other kind, a NULL
 * argument or a text without a proper brace pair gives 0.  The list is
 * only read: asking twice gives the same answer.
 */
int MatchConstraintItem(int nKind, const char *pszValue, const char *pszList);

/*
 * The constraint list.  AddConstraint() adds a heap copy of pszText up to
 * and including its last "}"; it adds nothing (and says why in a trace
 * line) for an empty text or one over 1024 characters, a copy equal to an
 * entry already held, a failed allocation or a full list (QZ_MAX_CONSTRAINTS
 * entries).  A text without "}" is ignored.  FreeConstraint() releases every
 * added entry, keeps the built-in ones and returns the new count; a null
 * record stops the program.
 */
void AddConstraint(const char *pszText, RcInfo *pRcInfo);
int FreeConstraint(RcInfo *pRcInfo);

/*
 * SetPrinterOption() handles one "-P name" pair: ppszArgs[1] is the option
 * word, ppszArgs[2] its value (ppszArgs[0] is not read).  "-P" with a name
 * of 1 to 31 characters sets szSection and returns 0.  Anything else,
 * including an empty or longer name (never cut to fit), is reported as
 * "Error: <option> <value> :invalid option !!" and returns
 * ERR_INVALID_OPTION.
 */
int SetPrinterOption(const char *const *ppszArgs, RcInfo *pRcInfo);

#ifdef __cplusplus
}

namespace qz {
struct Failure;
}

/*
 * PutRcFile() that also tells of a folder that could not be synced after
 * the new file went in place (0 all the same): the failing call and its
 * errno go to *pUnsynced, which is untouched otherwise (durable_file.h).
 * For the C++ callers that warn of it; the one above says nothing of it.
 */
int PutRcFile(const char *pszPath, const RcInfo *pRcInfo,
    const struct stat *pKept, qz::Failure *pUnsynced);
#endif

#endif /* QZFILETOOL_H */

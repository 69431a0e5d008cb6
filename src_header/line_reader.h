// Line reading for the capability and settings files.
//
// A file is taken in pieces of at most QZ_LINE_SIZE - 1 characters: a
// longer physical line arrives as several pieces.  The line feed ends a
// piece and is dropped, and so is a carriage return just before it or at the
// very end of the file, so a file with CRLF line ends reads exactly like its
// LF twin.  A piece ends at its first NUL byte, as a C string would.
//
// A reader takes a descriptor or text in memory; both are cut alike.
//
// Buffers: large files are read in large pieces, through one buffer in
// static storage that a reader borrows for its lifetime.  A reader that
// finds it lent out (another thread is reading) uses its own small buffer,
// which keeps the frame of LoadFuncFile() and LoadRcFile() at a few KiB.
#ifndef QZ_LINE_READER_H
#define QZ_LINE_READER_H

#include "qzfiletool.h"

#include <cstddef>
#include <string_view>

namespace qz {

class LineReader {
public:
	// Reads the file fd from its offset, through the buffers below.
	explicit LineReader(int fd);
	// Reads text in place: nothing is copied, nothing borrowed.
	explicit LineReader(std::string_view text);
	~LineReader();
	LineReader(const LineReader &) = delete;
	LineReader &operator=(const LineReader &) = delete;

	// The next piece, valid until the next call.
	// Returns 1 for a piece, 0 at end of file, -1 on a read error or past
	// QZ_FILE_MAX bytes (recorded: failure.h).
	int NextPiece(std::string_view *pPiece);

	// The line of the file, counted from 1, on which the latest piece
	// starts.
	int LineNumber() const { return nLine_; }

private:
	static constexpr std::size_t kSharedSize = 131072;
	static constexpr std::size_t kOwnSize = 4096;
	static constexpr std::size_t kPieceMax = QZ_LINE_SIZE - 1;
	static constexpr std::size_t kReadMax = QZ_FILE_MAX;

	int Fill();

	int fd_;
	char *buf_;           // what Fill() reads into; null for text
	const char *data_;    // what pieces are cut from
	std::size_t nSize_;
	bool bShared_;
	char own_[kOwnSize];
	std::size_t pos_ = 0;
	std::size_t end_ = 0;
	bool bEof_ = false;
	std::size_t nTotal_ = 0;  // bytes read so far
	int nLine_ = 0;
	bool bLineEnded_ = true;  // the latest piece ended its line
};

// Removes every space and tab from the line, in place; returns it.
char *StripBlanks(char *pszLine);

// Reads the next piece that holds something after StripBlanks() and is not a
// comment ("#" first).  Returns 1, 0 at end of file, -1 on a read error.
int ReadContentLine(LineReader &reader, char (&szLine)[QZ_LINE_SIZE]);

} // namespace qz

#endif

// What one print job of a printer prints, from the printer's place: the one
// entry point of "qzprintconf-admin job" and of the print filter, so that
// the preview and the job cannot differ.
#ifndef QZ_JOB_RUN_H
#define QZ_JOB_RUN_H

#include "filter_user.h"
#include "job_layers.h"
#include "printer_place.h"

#include <string>
#include <vector>

namespace qz {

// Whether the printer at `place` is there (its folder of files, szInf,
// exists): 0; ENOENT when not; else stat()'s errno, recorded as the
// failure of "stat".
int FindPrinterFolder(const PrinterPlace &place);

// Loads the printer at `place` into *pPrinter (its name, from the place,
// its capability file and its own settings) and resolves a job of `user`
// ("" when not known) with `options` ("" for none) into *pJob
// (job_layers.h), the files judged as `reader` opens them.  Returns 0, or
// the status LoadPlacedPrinter() returned, reported.
int LoadJob(const PrinterPlace &place, const std::string &user,
    const std::string &options, FilterUser *pReader, RcInfo *pPrinter,
    Job *pJob);

// What the job prints: one KEY=VALUE line per option, in table order, the
// keys those of `printer`.
std::string JobLines(const RcInfo &printer, const Job &job);

// What the job says about itself, one text each, no newline: which of
// its user's files it does not read and why, and each value left out
// (whatever its layer: an item of any kind is carried as given).  The
// same texts whether "job" previews it or the filter prints it, so the
// queue's log reads as the preview does.
std::vector<std::string> JobNoteTexts(const Job &job, FilterUser &reader);

// The same as "job" prints them: "qzprintconf-admin: job: " before each
// and a newline after.
std::vector<std::string> JobNotes(const Job &job, FilterUser &reader);

} // namespace qz

#endif

// A printer's preset queue: a printcap entry "PRINTER_PRESET" that hands
// every job to the queue PRINTER on this host with "preset=PRESET" ahead
// of the job's own -Z options, so a program that can only choose a
// printer can choose a preset.  Its name, and how an entry of the
// printcap is known as one and which preset it adds; printcap_text.h
// writes the entry, queue_check.h judges it.
#ifndef QZ_PRESET_QUEUE_H
#define QZ_PRESET_QUEUE_H

#include "printcap_reader.h"

#include <string>
#include <string_view>

namespace qz {

// The host a preset queue hands its jobs to: lpd's own.
inline constexpr char kPresetQueueHost[] = "localhost";

// The printcap field whose options lpd puts ahead of a job's -Z options.
inline constexpr char kPrefixZ[] = "prefix_z";

// "PRINTER_PRESET": "/" is no part of a queue's name.
std::string PresetQueueName(const std::string &printer,
    const std::string &preset);

// Whether the entry hands its jobs to printer `printer`'s queue on this
// host (":lp=PRINTER@localhost"), as a preset queue does.
bool FeedsPrinter(const PrintcapEntry &entry, const std::string &printer);

// The preset the entry's ":prefix_z=" puts among its jobs' options (the
// last "preset=" item) into *pPreset, with the field's line.  False when
// it adds none.
bool AddedPreset(const PrintcapEntry &entry, std::string *pPreset,
    int *pnLine);

} // namespace qz

#endif

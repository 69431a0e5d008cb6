// Copying the job's data from the spool to the printer with as few copies
// as the kernel allows: file to file in the kernel, a pipe on either side
// spliced, a file to anything sent, and a large buffer for the rest.
#ifndef QZFILTER_DATA_COPY_H
#define QZFILTER_DATA_COPY_H

namespace qzfilter {

enum class CopyEnd { kDone, kReadFailed, kWriteFailed };

// Writes all nSize bytes of pData to fd; false with errno when it cannot.
bool WriteAll(int fd, const char *pData, unsigned long nSize);

// Copies everything from nIn to nOut, from where each stands, up to the
// end of nIn.  On a failure errno says why.
CopyEnd CopyData(int nIn, int nOut);

} // namespace qzfilter

#endif

// Line reading for the capability and settings files.
#include "line_reader.h"

#include "bounded_read.h"
#include "failure.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qz {
namespace {

char s_aShared[131072];
std::atomic_flag s_bSharedLent = ATOMIC_FLAG_INIT;

constexpr bool IsBlank(char c)
{
	return c == ' ' || c == '\t';
}

// Copies text to pOut without its blanks; returns the length copied.  Most
// lines hold a few spaces and no tab: the runs between the spaces are
// copied whole rather than character by character.
std::size_t CopyWithoutBlanks(std::string_view text, char *pOut)
{
	std::size_t nOut = 0;
	if (std::memchr(text.data(), '\t', text.size()) != nullptr) {
		for (const char c : text) {
			if (!IsBlank(c))
				pOut[nOut++] = c;
		}
		return nOut;
	}
	while (!text.empty()) {
		const char *pSpace = static_cast<const char *>(
		    std::memchr(text.data(), ' ', text.size()));
		const std::size_t nRun = pSpace == nullptr ? text.size() :
		    static_cast<std::size_t>(pSpace - text.data());
		std::memcpy(pOut + nOut, text.data(), nRun);
		nOut += nRun;
		text.remove_prefix(pSpace == nullptr ? nRun : nRun + 1);
	}
	return nOut;
}

} // namespace

LineReader::LineReader(int fd) : fd_(fd)
{
	static_assert(sizeof s_aShared == kSharedSize, "shared buffer size");
	bShared_ = !s_bSharedLent.test_and_set(std::memory_order_acquire);
	buf_ = bShared_ ? s_aShared : own_;
	data_ = buf_;
	nSize_ = bShared_ ? kSharedSize : kOwnSize;
}

LineReader::LineReader(std::string_view text)
    : fd_(-1), buf_(nullptr), data_(text.data()), nSize_(text.size()),
      bShared_(false), end_(text.size()), bEof_(true)
{
	own_[0] = '\0';
}

LineReader::~LineReader()
{
	if (bShared_)
		s_bSharedLent.clear(std::memory_order_release);
}

// Tops the buffer up so that a whole piece and the byte after it can be
// seen, unless the file ends first.
int LineReader::Fill()
{
	if (end_ - pos_ > kPieceMax || bEof_)
		return 0;
	std::memmove(buf_, buf_ + pos_, end_ - pos_);
	end_ -= pos_;
	pos_ = 0;
	const std::size_t nRoom = nSize_ - end_;
	const ssize_t n = ReadUpTo(fd_, buf_ + end_, nRoom);
	if (n < 0)
		return -1;
	bEof_ = static_cast<std::size_t>(n) < nRoom;
	end_ += static_cast<std::size_t>(n);
	nTotal_ += static_cast<std::size_t>(n);
	// Bounded by what is read, not by what the file claims to hold.
	if (nTotal_ > kReadMax)
		return FailWith("read (over QZ_FILE_MAX bytes)", EFBIG);
	return 0;
}

int LineReader::NextPiece(std::string_view *pPiece)
{
	if (buf_ == nullptr && nSize_ > kReadMax)  // text, as a file is bounded
		return FailWith("read (over QZ_FILE_MAX bytes)", EFBIG);
	if (Fill() != 0)
		return -1;
	if (pos_ == end_)
		return 0;
	const char *pStart = data_ + pos_;
	const std::size_t nAvail = end_ - pos_;
	const std::size_t nScan = nAvail < kPieceMax + 1 ? nAvail : kPieceMax + 1;
	const void *pFeed = std::memchr(pStart, '\n', nScan);
	std::size_t nTake;  // bytes consumed from the buffer
	std::size_t nKeep;  // bytes that form the piece
	if (pFeed != nullptr) {
		nKeep = static_cast<std::size_t>(static_cast<const char *>(pFeed) -
		    pStart);
		nTake = nKeep + 1;
		if (nKeep > 0 && pStart[nKeep - 1] == '\r')
			--nKeep;
	} else if (nAvail <= kPieceMax) {
		// The last line of a file without a final line feed.
		nKeep = nTake = nAvail;
		if (pStart[nKeep - 1] == '\r')
			--nKeep;
	} else {
		nKeep = nTake = kPieceMax;
	}
	const void *pNul = std::memchr(pStart, '\0', nKeep);
	if (pNul != nullptr)
		nKeep = static_cast<std::size_t>(static_cast<const char *>(pNul) -
		    pStart);
	pos_ += nTake;
	if (bLineEnded_)
		++nLine_;
	bLineEnded_ = pFeed != nullptr;
	*pPiece = std::string_view(pStart, nKeep);
	return 1;
}

char *StripBlanks(char *pszLine)
{
	char *pOut = pszLine;
	for (const char *pIn = pszLine; *pIn != '\0'; ++pIn) {
		if (!IsBlank(*pIn))
			*pOut++ = *pIn;
	}
	*pOut = '\0';
	return pszLine;
}

int ReadContentLine(LineReader &reader, char (&szLine)[QZ_LINE_SIZE])
{
	for (;;) {
		std::string_view piece;
		const int nResult = reader.NextPiece(&piece);
		if (nResult <= 0)
			return nResult;
		// Comments and blank lines are most of a large file: skip them
		// before copying anything.
		std::size_t nFirst = 0;
		while (nFirst < piece.size() && IsBlank(piece[nFirst]))
			++nFirst;
		if (nFirst == piece.size() || piece[nFirst] == '#')
			continue;
		// A piece fits in szLine.
		// remove_prefix(), not substr(): the store links no C++ library.
		piece.remove_prefix(nFirst);
		szLine[CopyWithoutBlanks(piece, szLine)] = '\0';
		return 1;
	}
}

} // namespace qz

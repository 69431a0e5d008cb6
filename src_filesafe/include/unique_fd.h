// An owned file descriptor: closed on every path out of the scope that
// opened it.  Close() is for the paths that must see the close result.
#ifndef QZ_UNIQUE_FD_H
#define QZ_UNIQUE_FD_H

#include <unistd.h>

namespace qz {

class UniqueFd {
public:
	explicit UniqueFd(int fd = -1) : fd_(fd) {}
	UniqueFd(const UniqueFd &) = delete;
	UniqueFd &operator=(const UniqueFd &) = delete;
	UniqueFd(UniqueFd &&other) noexcept : fd_(other.Release()) {}
	UniqueFd &operator=(UniqueFd &&other) noexcept
	{
		if (this != &other) {
			Close();
			fd_ = other.Release();
		}
		return *this;
	}
	~UniqueFd() { Close(); }

	bool IsOpen() const { return fd_ >= 0; }
	int Get() const { return fd_; }
	int Release()
	{
		const int fd = fd_;
		fd_ = -1;
		return fd;
	}
	// Returns close()'s result; 0 when nothing was open.
	int Close()
	{
		return fd_ < 0 ? 0 : ::close(Release());
	}

private:
	int fd_;
};

} // namespace qz

#endif

// A printer's paths (printer_place.h), joined once per run.  Joined by
// hand rather than formatted: the tool's setting run counts instructions.
#include "printer_place.h"

#include "printer_name.h"

#include <cerrno>
#include <cstring>

namespace qz {
namespace {

// Appends pieces to a fixed buffer; remembers when one did not fit.
template <std::size_t N>
class Joiner {
public:
	explicit Joiner(char (&szOut)[N]) : szOut_(szOut) { szOut_[0] = '\0'; }

	Joiner &operator<<(std::string_view piece)
	{
		if (bFits_ && nUsed_ + piece.size() < N) {
			std::memcpy(szOut_ + nUsed_, piece.data(), piece.size());
			nUsed_ += piece.size();
			szOut_[nUsed_] = '\0';
		} else {
			bFits_ = false;
			szOut_[0] = '\0';
		}
		return *this;
	}

	bool Fits() const { return bFits_; }

private:
	char (&szOut_)[N];
	std::size_t nUsed_ = 0;
	bool bFits_ = true;
};

// The uid in decimal, into a buffer of its own.
std::string_view Decimal(unsigned long nValue, char (&szDigits)[24])
{
	char *p = szDigits + sizeof szDigits;
	do {
		*--p = static_cast<char>('0' + nValue % 10);
		nValue /= 10;
	} while (nValue != 0);
	return std::string_view(p, static_cast<std::size_t>(
	    szDigits + sizeof szDigits - p));
}

} // namespace

int PlacePrinter(std::string_view name, PrinterPlace *pPlace)
{
	PrinterPlace &place = *pPlace;
	if (name.size() > kPrinterNameMax)
		return ENAMETOOLONG;
	std::memcpy(place.szName, name.data(), name.size());
	place.szName[name.size()] = '\0';
	const bool bFits = (Joiner(place.szFolder) << PrintersRoot() << "/" <<
	    name).Fits() &&
	    (Joiner(place.szInf) << place.szFolder << "/inf").Fits() &&
	    (Joiner(place.szFunc) << place.szInf << "/qz" << name << "func")
	    .Fits() &&
	    (Joiner(place.szRc) << place.szInf << "/qz" << name << "rc").Fits() &&
	    (Joiner(place.szBackup) << place.szRc << kBackupSuffix).Fits() &&
	    (Joiner(place.szLock) << place.szRc << kLockSuffix).Fits();
	// An rcname path that does not fit is left empty: the printer's files
	// can still be read and written, and a run that must name its file
	// says why it cannot.
	(void)(Joiner(place.szRcname) << RcnameFolder() << "/lprng_" << name <<
	    "_rcname").Fits();
	return bFits ? 0 : ENAMETOOLONG;
}

bool PrinterPlace::DefaultsFile(uid_t nUid, char (&szPath)[kPathSize],
    std::string_view preset) const
{
	char szDigits[24];
	Joiner path(szPath);
	path << DefaultsFolder() << "/" << szName << "." <<
	    Decimal(static_cast<unsigned long>(nUid), szDigits);
	if (!preset.empty())
		path << "." << preset;
	return path.Fits();
}

bool PrinterPlace::PresetFile(std::string_view preset,
    char (&szPath)[kPathSize]) const
{
	return (Joiner(szPath) << szInf << "/qz" << szName << "." << preset <<
	    kPresetSuffix).Fits();
}

std::string PrinterPlace::PresetPrefix() const
{
	return std::string("qz") + szName + ".";
}

std::string PrinterPlace::DefaultsPrefix() const
{
	return std::string(szName) + ".";
}

std::string PrinterPlace::InstanceIn(std::string_view folder) const
{
	return std::string(folder) + "/" + std::string(kInstancePrefix) + szName;
}

} // namespace qz

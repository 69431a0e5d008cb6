// The files of the test printer.
#include "sample_files.h"

namespace qztest {

const char kSampleFunc[] =
    "[SelectionItem]\n"
    "MediaType={Plain,Thin,Thick,Recycled,Label}\n"
    "PageSize={A4,Letter,Legal,A5}\n"
    "InputSlot={AutoSelect,Tray1,MPTray}\n"
    "QZResolution={600dpi,600x2400dpi}\n"
    "Copies={\"1~999\"}\n"
    "Collate={OFF,ON}\n"
    "Brightness={\"-15~15\"}\n"
    "Duplex={None,DuplexTumble}\n";

std::string DefaultSettings(const std::string &section)
{
	return "[" + section + "]\n"
	    "MediaType=Plain\n"
	    "PageSize=A4\n"
	    "InputSlot=AutoSelect\n"
	    "QZResolution=600x2400dpi\n"
	    "Copies=1\n"
	    "Collate=OFF\n"
	    "QZReverse=OFF\n"
	    "QZMonoColor=Auto\n"
	    "QZColorMatching=Normal\n"
	    "QZGray=OFF\n"
	    "QZEnhanceBlkPrt=OFF\n"
	    "TonerSaveMode=OFF\n"
	    "QZImproveOutput=OFF\n"
	    "Brightness=0\n"
	    "Contrast=0\n"
	    "RedKey=0\n"
	    "GreenKey=0\n"
	    "BlueKey=0\n"
	    "Saturation=0\n"
	    "Duplex=None\n"
	    "QZSkipBlank=OFF\n"
	    "Language=us\n";
}

} // namespace qztest

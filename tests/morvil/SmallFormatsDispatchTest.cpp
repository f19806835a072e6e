/*
 * Runs files through the library's two entry points rather than through a single reader. The first
 * test writes fourteen small inputs, gives each to ReadAnySpectrumFile and checks which file type
 * the record reports, so it is sensitive to the order in which the dispatch tries its readers. The
 * second drives a whole conversion from an ini file to an IAEA SPE file and checks the text that
 * comes out. Both use the fixture's record, which is the global g_ConversionSpectrum, and its two
 * scratch folders.
 */
#include <glob.h>

#include "SmallFormatsTestSupport.h"
#include "morvil/Job.h"
#include "morvil/ReadDispatch.h"
#include "morvil/TracsMpt.h"
#include "support/Gr460Layout.h"
#include "support/GrAsciiLayout.h"
#include "support/MkcLayout.h"
#include "support/PagerXLayout.h"
#include "support/PccLayout.h"
#include "support/TkaLayout.h"
#include "support/TracsTextLayout.h"

using namespace morvil;

namespace {

// The names in `folder` (with its trailing '/').
std::vector<std::string> NamesIn(const std::string& folder) {
  // glob leaves out names that begin with a dot and returns the rest sorted. With no match the
  // list stays empty, and globfree still gets the zeroed struct.
  std::vector<std::string> names;
  glob_t found{};
  if (glob((folder + "*").c_str(), 0, nullptr, &found) == 0) {
    for (size_t i = 0; i < found.gl_pathc; ++i) names.push_back(std::string(found.gl_pathv[i]).substr(folder.size()));
  }
  globfree(&found);
  return names;
}

std::string Numbered(const std::string& head, int from, int to) {
  std::string t = head;
  for (int i = from; i <= to; ++i) t += std::to_string(i) + " " + std::to_string(i % 90 + 1) + "\r\n";
  return t;
}

}  // namespace

TEST_F(SmallFormatReaderTest, TheDispatchFindsEachReaderOfThisFamily) {
  TracsTextLayout tracs;
  tracs.offset = "2.5";
  std::string bti = "BTI spectrum export 2.1\r\nDuration (s): 100\r\n";
  for (int i = 0; i < 256; ++i) bti += std::to_string(i) + ":" + std::to_string(i + 1) + "\r\n";
  std::string pdr = "[ Survey ]\r\nNeu: 0 DD\r\n3/14/2010 09:08:07\r\nskipped\r\n--";
  pdr += std::string(1024, '\x01') + "{GS}\r\n";
  std::string davidson = "DAVIDSON MCA\r\nLIVE TIME= 100 S  REAL TIME= 110 S\r\nSTABILIZER= ON\r\n";
  for (int i = 0; i < 256; ++i) davidson += "CH " + std::to_string(i) + ": " + std::to_string(i % 9) + "\r\n";
  std::string ranger = "FILE# 1\r\nCOLLECT TIME  300.0\r\nx\r\nOffset  -3.5  Slope  2.9  1/Curvature  0\r\nADC COUNTS =\r\n";
  for (int i = 0; i < 256; ++i) ranger += "1 2 3\r\n";
  // The name matters as much as the bytes: .spc, .txt and .dat each occur with different contents,
  // so for these the extension alone cannot settle the type.
  const struct {
    std::string name;
    std::string bytes;
    std::string type;
  } cases[] = {
      {"a.mpt", std::string(2 * kMptRecordBytes, '\0'), "TRACS Vector MPT"},
      {"a.spc", Gr460Layout().Build().Data(), "Exploranium GR-460/660"},
      {"b.spc", MkcLayout().Build().Data(), "MKC Aspect"},
      {"a.pcc", PccLayout().Build().Data(), "Varnes TALMIR PCC"},
      {"a.bin", pdr, "AN/PDR-78"},
      {"a.txt", PagerXLayout().Text(), "STE Pager-X"},
      {"b.txt", davidson, "Davidson"},
      {"c.txt", bti, "BTI spectrum export 2.1"},
      {"a.dat", tracs.Text(), "TRACS DAT"},
      {"d.txt", GrAsciiLayout().Text(), "Exploranium GR-135 ASCII"},
      {"a.tka", TkaLayout().Text(), "Canberra \"Toolkit\" TKA"},
      {"e.txt", ranger, "Quantrad Ranger TXT"},
      {"f.txt", Numbered("counts\r\n", 0, 1023), "Unknown text format"},
      // A DAT file that does not begin as TRACS's does is left to the readers after it.
      {"b.dat", Numbered("", 0, 1023), "Unknown text format"},
  };
  // The cases share one record with no SetUp between them, so each read also has to cope with what
  // the previous one left.
  for (const auto& c : cases) {
    s.InputPath = Write(c.name, c.bytes);
    s.RecordNumber = 1;
    ReadAnySpectrumFile(s);
    EXPECT_EQ(s.ReadOk, 1) << c.type;
    EXPECT_EQ(s.ParentFileType, c.type) << c.name;
  }
}

TEST_F(SmallFormatReaderTest, AJobConvertsAToolkitFileWithLinefeedsOnly) {
  const TkaLayout tka;
  const std::string input = Write("LaBr.TKA", tka.Text());
  const std::string output = data / "out.spe";
  // RunConversionJob is given only a section name, so the folder of MorvilDll.ini has to be set
  // before the call.
  g_SpecialPath = work / "";
  g_SpecialPathSet = 1;
  morvil_test::WriteFile(work / "MorvilDll.ini", "[ReadAnyWriteSpe]\r\nOpenFileSpec=" + input +
                                                     "\r\nSaveAsFileSpec=" + output + "\r\nSaveAsFileType=IaeaSpe\r\n");
  RunConversionJob("ReadAnyWriteSpe");
  const std::string spe = morvil_test::ReadFile(output);
  // From here `data` is this string and hides the fixture's folder, whose paths were built above.
  std::string data = "$DATA:\r\n1 1024\r\n0\r\n0\r\n";
  for (int i = 0; i < tka.counts; ++i) data += std::to_string(TkaLayout::CountOf(i)) + "\r\n";
  EXPECT_NE(spe.find(data), std::string::npos) << spe.substr(0, 400);
  EXPECT_NE(spe.find("$MEAS_TIM:\r\n3385.54 3403.67\r\n"), std::string::npos);
  EXPECT_EQ(spe.find("$MCA_CAL:"), std::string::npos);
  EXPECT_NE(spe.find("Parent file type: Canberra \"Toolkit\" TKA\r\n"), std::string::npos);
  // The output went to the other folder, so the ini file alone may remain here: the job must leave
  // no work files behind.
  EXPECT_EQ(NamesIn(work / ""), std::vector<std::string>{"MorvilDll.ini"});
}

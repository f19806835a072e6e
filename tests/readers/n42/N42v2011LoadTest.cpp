// N42 2011 system and hand-held files opened through the loader and stepped through
// with the record commands; the 2011 files no 2011 reader may claim.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "load/LoadTestSupport.h"
#include "load/RecordNavigation.h"
#include "platform/Files.h"
#include "readers/common/N42Conventions.h"
#include "readers/n42/N42Fixture.h"

namespace {

// The tests open files through the loader and check which reader took the file, the loaded
// spectrum and the file-wide values, then step from record to record. Load leaves its results in
// globals, and the next load or record step replaces them, so the checks follow directly. The last
// test loads a document twice, plain and rewritten by Prefixed with a namespace prefix, and
// compares what Snapshot collected after the two loads.
std::string Fixture2011(const std::string& name) { return std::string(VANTOREL_FIXTURES) + "/n42-2011/" + name; }

class N42v2011Load : public LoadFixture {
 protected:
  double LoadedSum() const {
    double sum = 0;
    for (int c = 0; c < g_PrimaryChannelCount; ++c) sum += g_LoadedCounts.Get(c);
    return sum;
  }
};

TEST_F(N42v2011Load, SpectroscopicPortalFile) {
  Load(Fixture2011("SRPM.xml"));
  ASSERT_EQ(g_LoadedByN42v2011System, 1);
  EXPECT_EQ(g_RecordCount, 7);
  EXPECT_EQ(g_SystemType, 99);
  EXPECT_EQ(g_PrimaryChannelCount, 8192);
  EXPECT_EQ(g_GammaDetectorCount, 2);
  EXPECT_EQ(g_GammaDetectorNames[1], "Aa1");
  EXPECT_EQ(g_GammaDetectorNames[2], "Ba1");
  EXPECT_NEAR(LoadedSum(), 67874.0, 1e-6);
  // Index 1 is the slot of the loaded spectrum, not the record number: after the step to record 2
  // below, the same index holds 0.997321.
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 298.212262);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 300.0);
  EXPECT_EQ(g_ReadCalibCoeffs[n42::kOffset], 0.0);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 0.3662);
  EXPECT_EQ(g_ReadNeutronCounts, 601.0);
  EXPECT_EQ(g_ReadNeutronTime, 300.0);
  EXPECT_EQ(g_ReadRemark, "Background-20100127150000");
  EXPECT_STREQ(g_RecordDates[1], "27-Jan-2010");  // the reader gives 2010-01-27; the install names the month
  EXPECT_STREQ(g_RecordTimes[1], "12:50:00.0 Z");
  EXPECT_STREQ(g_FileInstrumentInfo, "Manufacturer: SRPMs R Us  Id: SRPM123  Model: iSRPM  Type: HPGe  ");
  EXPECT_EQ(g_FileDevicePath, "ICD1/HPGE/");
  EXPECT_EQ(g_BackgroundSampleIndex, 1);
  EXPECT_EQ(g_FileAnalysisText,
            "Analysis Results in File:\r\nCo-57   Confidence: 0.91   Industrial\r\nCs-137   Confidence: 0.99   Industrial");

  ReadNextRecord();
  EXPECT_EQ(g_CurrentRecord, 2);
  EXPECT_NEAR(LoadedSum(), 236.0, 1e-6);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 0.997321);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 1.0);
  EXPECT_EQ(g_ReadNeutronCounts, 2.0);

  ReadPreviousRecord();
  EXPECT_EQ(g_CurrentRecord, 1);
  EXPECT_NEAR(LoadedSum(), 67874.0, 1e-6);
}

TEST_F(N42v2011Load, HandheldFiles) {
  Load(Fixture2011("kromek.n42"));
  ASSERT_EQ(g_LoadedByN42v2011Handheld, 1);
  EXPECT_EQ(g_LoadedByN42v2011System, 0);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 1024);
  EXPECT_EQ(LoadedSum(), 6710.0);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 30.94);
  EXPECT_DOUBLE_EQ(g_RecordRealTimes[1], 31.0);
  EXPECT_EQ(g_SystemType, 0);
  EXPECT_EQ(g_NoDescription, 1);
  EXPECT_EQ(g_FileAnalysisText, "Analysis Results in File:\r\nCo-60   Confidence: 100.0");

  // The hand-held reader claims this file but finds no records, so the flag the previous load set
  // to 1 has to be 0 again.
  Load(Fixture2011("Neutron.xml"));
  EXPECT_EQ(g_LoadedByN42v2011Handheld, 0);
  ASSERT_FALSE(host_->Boxes().empty());
  // With start 0, rfind looks at the beginning of the text alone, so this is a test of the prefix;
  // whatever follows it may vary.
  EXPECT_EQ(host_->Boxes().back().text.rfind("No Spectra Found in file \"Neutron.xml\"", 0), 0u);
}

// The standard's own example files begin with an xml-model instruction and no declaration.
TEST_F(N42v2011Load, FilesWithoutADeclarationLoadThroughTheirReader) {
  Load(Fixture2011("SimpleSpectrometer.xml"));
  ASSERT_EQ(g_LoadedByN42v2011Handheld, 1);
  EXPECT_EQ(g_RecordCount, 1);
  EXPECT_EQ(g_PrimaryChannelCount, 256);
  EXPECT_EQ(LoadedSum(), 42479.0);
  EXPECT_DOUBLE_EQ(g_RecordLiveTimes[1], 59.61);
  EXPECT_DOUBLE_EQ(g_ReadCalibCoeffs[n42::kGain], 12.1);

  // Both 2011 readers claim this file when asked directly. The system flag shows that the loader
  // gives it to the system reader.
  Load(Fixture2011("Alarm.xml"));
  ASSERT_EQ(g_LoadedByN42v2011System, 1);
  EXPECT_EQ(g_LoadedByN42v2011Handheld, 0);
  EXPECT_GT(g_RecordCount, 0);
}

TEST_F(N42v2011Load, The2006FilesStillLoadThroughTheirReader) {
  Load(std::string(VANTOREL_FIXTURES) + "/n42/VABCD_M001_Cs137.n42");
  EXPECT_EQ(g_LoadedByN42v2011System, 0);
  EXPECT_EQ(g_LoadedByN42v2006, 1);
}

// A portal alarm file gives gross counts and no spectrum: the load says the file has no spectrum
// and keeps the counts for the count-rate chart, without first proposing a calibration for the
// spectrum it does not have.
TEST_F(N42v2011Load, AFileWithoutSpectraProposesNoCalibration) {
  Load(Fixture2011("Alarm.xml"));
  ASSERT_EQ(g_LoadedByN42v2011System, 1);
  for (const std::string& prompt : prompts_) EXPECT_EQ(prompt.find("CALIBRATION WARNING"), std::string::npos) << prompt;
  ASSERT_FALSE(host_->Boxes().empty());
  EXPECT_EQ(host_->Boxes().back().text.rfind("No spectra data found in this file!", 0), 0u);
  EXPECT_GT(g_TimeSeries.Value(SeriesKind::Gamma, 1, 1), 0.0);

  // A file with a spectrum but no calibration still gets the proposal.
  std::string bytes;
  ASSERT_TRUE(platform::ReadWholeFile(Fixture2011("SRPM.xml"), bytes));
  // Renames the opening tags by replacing 18 characters at a time, and leaves the closing tags and
  // the spectra's references alone. The new name does not contain the searched text, so searching
  // on from the same place comes to an end.
  for (size_t at = bytes.find("<EnergyCalibration"); at != std::string::npos; at = bytes.find("<EnergyCalibration", at)) {
    bytes.replace(at, 18, "<UnknownCalibration");
  }
  // Without this, front() below could be a prompt from the first load.
  prompts_.clear();
  Load(Write("uncalibrated.xml", bytes));
  ASSERT_EQ(g_LoadedByN42v2011System, 1);
  ASSERT_FALSE(prompts_.empty());
  EXPECT_EQ(prompts_.front().rfind("CALIBRATION WARNING", 0), 0u);
}

// The same document with every element in a prefixed namespace ("n42:"), the prefix bound on the
// root: `<n42:RadInstrumentData xmlns:n42="...">`, `<n42:ChannelData>`, `</n42:ChannelData>`.
std::string Prefixed(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] != '<') continue;
    size_t name = i + 1;
    // The slash of a closing tag is copied first, so that the prefix lands between the slash and
    // the name.
    if (name < text.size() && text[name] == '/') out += text[name++];
    size_t end = name;
    // The colon counts as part of the name, so a name that has a prefix is seen whole and left as
    // it is. The cast is needed because isalnum is undefined for negative char values.
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' ||
                                 text[end] == '-' || text[end] == '.' || text[end] == ':')) {
      ++end;
    }
    const std::string element = text.substr(name, end - name);
    // Declarations, instructions and comments give an empty name, since ? and ! end the scan at
    // once, and so get no prefix.
    if (!element.empty() && std::isalpha(static_cast<unsigned char>(element[0])) && element.find(':') == std::string::npos) {
      out += "n42:";
    }
    // The loop's increment moves on to the first character of the name, which is then copied as
    // usual. Leaving i alone would copy the slash of a closing tag twice.
    i = name - 1;
  }
  // The first default binding, 8 characters with its leading space and quote, becomes the binding
  // of the prefix; without it the prefixed names would belong to no namespace.
  const size_t binding = out.find(" xmlns=\"");
  if (binding != std::string::npos) out.replace(binding, 8, " xmlns:n42=\"");
  return out;
}

// What a load gave, record by record.
struct LoadedRecords {
  std::vector<int> flags;
  int records = 0;
  std::vector<std::vector<double>> values;  // channels, sum, times, calibration, neutrons of each record
  std::vector<std::string> boxes;
};

// The records of the file just loaded, and the boxes shown from `boxes` on (the file's name taken
// out of their texts).
LoadedRecords Snapshot(const std::vector<platform::ScriptedHost::Box>& shown, size_t boxes, const std::string& name) {
  LoadedRecords loaded;
  for (size_t b = boxes; b < shown.size(); ++b) {
    std::string text = shown[b].text;
    // The name must not be empty: find would match at 0 for ever and erase nothing.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name)) text.erase(at, name.size());
    loaded.boxes.push_back(text);
  }
  loaded.flags = {g_LoadedByN42v2011System, g_LoadedByN42v2011Handheld, g_SpectrumLoaded, g_SystemType};
  loaded.records = g_RecordCount;
  // At most 60 records are stepped through, but the full count is compared separately. Record 1 is
  // the one the load left current, so stepping starts at 2.
  for (int r = 1; r <= std::min(g_RecordCount, 60); ++r) {
    if (r > 1) ReadNextRecord();
    double sum = 0.0;
    for (int c = 0; c < g_PrimaryChannelCount; ++c) sum += g_LoadedCounts.Get(c);
    // The chart value is taken at sample r, while the times stay in slot 1, which holds the
    // current record.
    loaded.values.push_back({static_cast<double>(g_CurrentRecord), static_cast<double>(g_PrimaryChannelCount), sum,
                             g_RecordLiveTimes[1], g_RecordRealTimes[1], g_ReadCalibCoeffs[n42::kOffset],
                             g_ReadCalibCoeffs[n42::kGain], g_ReadCalibCoeffs[n42::kX2], g_ReadNeutronCounts,
                             g_TimeSeries.Value(SeriesKind::Gamma, 1, r)});
  }
  return loaded;
}

TEST_F(N42v2011Load, PrefixedElementsGiveTheSameRecords) {
  for (const char* name : {"SimpleSpectrometer.xml", "kromek.n42", "SRPM.xml", "Alarm.xml", "Neutron.xml"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(Fixture2011(name), bytes));
    const std::string prefixed = Prefixed(bytes);
    // Makes sure the rewriting took place; two loads of the same text would agree without showing
    // anything.
    ASSERT_NE(prefixed.find("<n42:RadInstrumentData xmlns:n42=\"http://physics.nist.gov/N42/2011/N42\""), std::string::npos);
    ASSERT_NE(prefixed.find("</n42:RadInstrumentData>"), std::string::npos);

    size_t boxes = host_->Boxes().size();
    Load(Write(std::string("plain-") + name, bytes));
    const LoadedRecords plain = Snapshot(host_->Boxes(), boxes, "plain-");
    boxes = host_->Boxes().size();
    Load(Write(std::string("prefixed-") + name, prefixed));
    const LoadedRecords withPrefix = Snapshot(host_->Boxes(), boxes, "prefixed-");
    EXPECT_EQ(withPrefix.flags, plain.flags);
    EXPECT_EQ(withPrefix.records, plain.records);
    EXPECT_EQ(withPrefix.values, plain.values);
    EXPECT_EQ(withPrefix.boxes, plain.boxes);
  }
}

}  // namespace

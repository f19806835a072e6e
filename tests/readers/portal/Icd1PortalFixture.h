// Test support for the ICD1 portal reader: a generator of portal files from rows of detectors and
// samples, and a fixture that runs the reader the way the loader does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "load/LoadSpectrumFile.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

namespace icd1test {

struct Detector {
  std::string name;  // a capital N makes a neutron detector ("DetN1")
  bool on = true;
};

struct Spectrum {
  Spectrum(std::string detector_, int sample_, std::string counts_, std::string live_ = "PT10S",
           std::string source_ = "Item", std::string inside_ = "", bool countedZeroes_ = false)
      : detector(std::move(detector_)), sample(sample_), counts(std::move(counts_)), live(std::move(live_)),
        source(std::move(source_)), inside(std::move(inside_)), countedZeroes(countedZeroes_) {}
  std::string detector;
  int sample = 1;
  std::string counts;  // the ChannelData text
  std::string live;
  std::string source;
  std::string inside;  // further elements before the channel data (calibrations, real time)
  bool countedZeroes = false;
};

struct File {
  std::vector<Detector> detectors;
  std::vector<std::vector<Spectrum>> samples;  // one DetectorData each
  std::string maker = "Maker";
  std::string model = "Model";
  std::string header;  // further header elements (calibrations, non-linearity)
  std::string startTime = "2009-06-11T14:05:36Z";
  bool lineEndAtEnd = true;

  std::string Text() const {
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t += "<N42InstrumentData xmlns:dndo=\"http://dndo\" xmlns:dndons=\"http://dndo/ns\">\n";
    t += "<Remark>DNDORadiationMeasurement</Remark>\n<Remark>Occupancy Number = 347</Remark>\n";
    t += "<InstrumentInformation><InstrumentType>Portal</InstrumentType><Manufacturer>" + maker +
         "</Manufacturer><InstrumentModel>" + model +
         "</InstrumentModel><InstrumentID>P7</InstrumentID><InstrumentVersion>2</InstrumentVersion></InstrumentInformation>\n";
    for (const Detector& d : detectors)
      t += "<dndons:DetectorStatus Detector=\"" + d.name + "\" Operational=\"" + (d.on ? "true" : "false") + "\"/>\n";
    t += header;
    t += "<MeasurementLocationName>Gate 4</MeasurementLocationName>\n";
    for (const auto& sample : samples) {
      t += "<DetectorData>\n<StartTime>" + startTime + "</StartTime>\n";
      for (const Spectrum& s : sample) {
        t += "<Spectrum Detector=\"" + s.detector + "\" SampleNumber=\"" + std::to_string(s.sample) + "\">";
        t += "<LiveTime>" + s.live + "</LiveTime><SourceType>" + s.source + "</SourceType>" + s.inside;
        t += std::string("<ChannelData") + (s.countedZeroes ? " Compression=\"CountedZeroes\"" : "") + ">" + s.counts +
             "</ChannelData></Spectrum>\n";
      }
      t += "</DetectorData>\n";
    }
    t += "</N42InstrumentData>";
    if (lineEndAtEnd) t += "\n";
    return t;
  }
};

// `n` channels of `value` each.
inline std::string Flat(int n, int value) {
  std::string text;
  for (int c = 0; c < n; ++c) text += (c ? " " : "") + std::to_string(value);
  return text;
}

class Icd1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ResetLoaderStores();
    g_QuietLoad = 1;
  }
  void TearDown() override { g_QuietLoad = 0; }

  std::string Write(const std::string& text, const std::string& name = "portal.n42") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    return path;
  }
  int Call(int mode, const std::string& path, int record = 0) {
    return g_SpectrumReader.ReadN42Icd1Portal(ShortReaderRequest{mode, record, path, 0});
  }
  // Detect, info with the variants the loader derives, open; the positions as the loader keeps them.
  int Open(const File& file) {
    path_ = Write(file.Text());
    EXPECT_EQ(Call(READER_DETECT, path_), 1) << "not claimed";
    Call(READER_INFO, path_);
    const std::string info = g_ReadInstrumentInfo;
    g_Icd1SbrvsFile = info.find("IAT") != std::string::npos && info.find("SBRVS") != std::string::npos;
    g_Icd1St20File = info.find("SAIC") != std::string::npos && info.find("ST-20") != std::string::npos;
    g_Icd1RmdsFile = info.find("Totem Plus") != std::string::npos && info.find("RMDS") != std::string::npos;
    const int n = Call(READER_OPEN, path_);
    for (int r = 1; r <= n + 1; ++r) g_RecordPositions.Set(r, g_ScanRecordPositions.Get(r));
    g_RecordChannelCounts[1] = g_ReadChannelCount;
    return n;
  }
  int Read(int record, int mode = READER_READ) { return Call(mode, path_, record); }

  platform::testing::ScratchFolder folder_;
  std::string path_;
};

}  // namespace icd1test

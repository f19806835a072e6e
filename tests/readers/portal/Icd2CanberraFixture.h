// Test support for the Canberra ICD2 portal reader: a generator of portal files (a background
// measurement and samples of one spectrum per detector) and a fixture that runs the reader the way
// the loader does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "platform/ScratchFolder.h"
#include "stores/Stores.h"
#include "support/ReaderFuzzDriver.h"

namespace icd2ctest {

struct Spectrum {
  Spectrum(std::string detector_, int sample_, std::string counts_, std::string source_ = "Item",
           std::string live_ = "PT5S", std::string inside_ = "", bool countedZeroes_ = false)
      : detector(std::move(detector_)), sample(sample_), counts(std::move(counts_)), source(std::move(source_)),
        live(std::move(live_)), inside(std::move(inside_)), countedZeroes(countedZeroes_) {}
  std::string detector;  // a capital N after the first character makes a neutron detector ("DetN1")
  int sample = 1;
  std::string counts;  // the ChannelData text
  std::string source = "Item";
  std::string live = "PT5S";
  std::string inside;  // further elements (calibration, sample time)
  bool countedZeroes = false;
};

struct File {
  std::string version = "3";
  std::string maker = "Canberra Industries";
  std::string extraHeaderTag;      // a tag among the header's first
  std::vector<std::vector<Spectrum>> samples;  // one DetectorData each; the first may be the background
  std::string tail = "\n";

  std::string Text() const {
    std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    t += "<N42InstrumentData xmlns:dndo=\"http://dndo\">\n<Measurement>\n";
    t += extraHeaderTag;
    t += "<Remark>DNDORadiationMeasurement</Remark>\n<Remark>Occupancy number = 12</Remark>\n";
    t += "<InstrumentInformation><InstrumentType>PortalMonitor</InstrumentType><Manufacturer>" + maker +
         "</Manufacturer><InstrumentModel>RPM8</InstrumentModel><InstrumentID>L7</InstrumentID>"
         "<InstrumentVersion> " + version + " </InstrumentVersion></InstrumentInformation>\n";
    t += "<MeasuredItemInformation><MeasurementLocationName>Lane 2</MeasurementLocationName></MeasuredItemInformation>\n";
    // Enough tags for the detection's count, all before the first spectrum.
    for (int n = 0; n < 200; ++n) t += "<Pad/>";
    t += "\n";
    for (const auto& sample : samples) {
      t += "<DetectorData><Occupied>1</Occupied><Speed Units=\"mph\">3.5</Speed>\n";
      for (const Spectrum& s : sample) {
        t += "<Spectrum Detector=\"" + s.detector + "\" SampleNumber=\"" + std::to_string(s.sample) + "\">";
        t += "<StartTime>2011-03-04T10:11:12.5Z</StartTime><SourceType>" + s.source + "</SourceType><LiveTime>" + s.live + "</LiveTime><RealTime>" + s.live +
             "</RealTime>" + s.inside;
        if (s.source == "Item") t += "<SampleTime>2011-03-04T10:11:20Z</SampleTime>";
        t += std::string("<ChannelData") + (s.countedZeroes ? " Compression=\"CountedZeroes\"" : "") + ">" +
             s.counts + "</ChannelData></Spectrum>\n";
      }
      t += "</DetectorData>\n";
    }
    t += "</Measurement></N42InstrumentData>" + tail;
    return t;
  }
};

// A channel list of `n` values of `value` each.
inline std::string Flat(int n, int value) {
  std::string text;
  for (int c = 0; c < n; ++c) text += (c ? " " : "") + std::to_string(value);
  return text;
}

// A background (sample 1) and `items` samples of gamma detectors Ga1, Ga2 (rates 2 and 3 counts per
// channel) and neutron detectors DetN1, DetN2 (10 and 20 counts per second over 5 s).
inline File TwoByTwo(int items) {
  File file;
  for (int s = 0; s <= items; ++s) {
    const std::string source = s == 0 ? "Background" : "Item";
    const int sample = s == 0 ? 1 : s;
    file.samples.push_back({{"Ga1", sample, Flat(101, 2), source},
                            {"Ga2", sample, Flat(101, 3), source},
                            {"DetN1", sample, "50", source},
                            {"DetN2", sample, "100", source}});
  }
  return file;
}

class Icd2CanberraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllStores();
    ResetLoaderStores();
    g_QuietLoad = 1;
  }
  void TearDown() override { g_QuietLoad = 0; }

  std::string Write(const std::string& text, const std::string& name = "canberra.n42") {
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::WriteWholeFile(path, text));
    return path;
  }
  int Call(int mode, const std::string& path, int record = 0) {
    return g_SpectrumReader.ReadN42Icd2Canberra(ShortReaderRequest{mode, record, path, 0});
  }
  int Open(const File& file) {
    path_ = Write(file.Text());
    EXPECT_EQ(Call(READER_DETECT, path_), 1) << "not claimed";
    Call(READER_INFO, path_);
    return Call(READER_OPEN, path_);
  }
  int Read(int record, int mode = READER_READ) { return Call(mode, path_, record); }

  platform::testing::ScratchFolder folder_;
  std::string path_;
};

}  // namespace icd2ctest

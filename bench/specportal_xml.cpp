// The spectroscopic-portal readers' costs: the two chunked XML scanners walking a 20 MB file
// (bytes per second), and a Raytheon and a Thermo file of 200 samples of 16 gamma detectors of
// 1,024 channels each: the open (bytes per second) and the read of every sample in turn, each
// detector re-binned onto the common scale (records per second, items).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "BenchFile.h"
#include "BenchRate.h"
#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "platform/Files.h"
#include "readers/portal/ChunkedXmlScan.h"
#include "stores/AppStores.h"
#include "stores/ReadResultStores.h"

namespace {

// PortalText writes the markup for either maker, and the static BenchFile accessors build each
// file on first use and keep it. The scanner benchmark walks the repeated markup tag by tag
// without a reader. The other four hand a reader's member pointer and its file to Open or
// ReadEverySample, which reach the shared reader object through Call. The sample count ties the
// parts together: the generator writes it, an open must return it, and the read loop runs up to
// it.
constexpr int kSamples = 200;
constexpr int kGammaDetectors = 16;
constexpr int kChannels = 1024;

// A portal file of the maker's header and kSamples samples; the Raytheon spectra carry their own
// calibration, the Thermo header its energy range.
std::string PortalText(const std::string& maker) {
  // The maker string is printed as the manufacturer and also picks the layout; any string other
  // than "Raytheon" gives the form with a single calibration in the header.
  const bool raytheon = maker == "Raytheon";
  std::string t = "<?xml version=\"1.0\"?>\n<N42InstrumentData xmlns=\"urn:n42\" xmlns:dndo=\"urn:dndo\">\n";
  t += "<Remark>DNDORadiationMeasurement Occupancy number = 5</Remark>\n<InstrumentInformation><InstrumentType>"
       "SpecPortal</InstrumentType><Manufacturer>" + maker + "</Manufacturer><InstrumentModel>M</InstrumentModel>"
       "</InstrumentInformation>\n";
  // The names here are the ones the spectra use below, counted from 1, so a change to one loop
  // must be made in the other.
  for (int d = 1; d <= kGammaDetectors; ++d)
    t += "<dndo:DetectorStatus Detector=\"Gamma" + std::to_string(d) + "\" Operational=\"true\"/>\n";
  t += "<dndo:DetectorStatus Detector=\"DetN1\" Operational=\"true\"/>\n";
  if (!raytheon)
    t += "<Calibration Type=\"Energy\"><Equation Model=\"Polynomial\"><Coefficients>0.5 2900</Coefficients></Equation>"
         "</Calibration>\n";
  // Filler of 60 elements of 12 characters, 720 bytes in all, between the header and the first
  // sample.
  for (int i = 0; i < 60; ++i) t += "<Pad>x</Pad>";
  t += "\n";
  // Seeding inside the function gives both makers' files the same counts, so their timings compare
  // like with like. With a 32-bit unsigned, the first step from 11 gives 3548745448, and
  // (3548745448 >> 8) % 60 is 6.
  unsigned state = 11;
  for (int s = 1; s <= kSamples; ++s) {
    t += "<DetectorData><Occupied>1</Occupied><StartTime>2020-01-02T03:04:05.6Z</StartTime>\n";
    for (int d = 1; d <= kGammaDetectors; ++d) {
      t += "<Spectrum Detector=\"Gamma" + std::to_string(d) + "\" SampleNumber=\"" + std::to_string(s) +
           "\"><RealTime>PT0.2S</RealTime><LiveTime>PT0.19S</LiveTime><SourceType>Item</SourceType>\n";
      // The gain grows with the detector number, from 2.91 for Gamma1 to 3.06 for Gamma16, so no
      // two gamma detectors share an energy scale.
      if (raytheon)
        t += "<Calibration Type=\"Energy\"><Coefficients>-3 " + std::to_string(2.9 + 0.01 * d) + "</Coefficients></Calibration>\n";
      t += "<ChannelData>";
      for (int c = 0; c < kChannels; ++c) {
        state = state * 1103515245u + 12345u;
        t += std::to_string((state >> 8) % 60);
        // Sixteen counts go on a line, which makes 64 lines for a spectrum of 1,024 channels.
        t += (c % 16 == 15) ? "\n" : " ";
      }
      t += "</ChannelData></Spectrum>\n";
    }
    // The neutron detector is written as a spectrum with a single channel holding 3 counts.
    t += "<Spectrum Detector=\"DetN1\" SampleNumber=\"" + std::to_string(s) +
         "\"><RealTime>PT0.2S</RealTime><LiveTime>PT0.2S</LiveTime><ChannelData>3</ChannelData></Spectrum>\n";
    t += "</DetectorData>\n";
  }
  return t + "</N42InstrumentData>\n";
}

// About 20 MB of N42 markup: the Raytheon file repeated.
std::string LargeText() {
  // Whole copies are appended, so the text passes 20,000,000 bytes by less than one copy. The
  // result has several XML declarations and root elements in a row: it suits a scan of tags and
  // text, not a parser that expects one document.
  const std::string one = PortalText("Raytheon");
  std::string text;
  while (text.size() < 20u * 1000 * 1000) text += one;
  return text;
}

const BenchFile& Large() {
  static const BenchFile file("large.n42", LargeText());
  return file;
}
const BenchFile& RaytheonFile() {
  static const BenchFile file("raytheon.n42", PortalText("Raytheon"));
  return file;
}
const BenchFile& ThermoFile() {
  static const BenchFile file("thermo.n42", PortalText("Thermo"));
  return file;
}

void BM_ChunkedScanners20MB(benchmark::State& state) {
  if (Large().bytes == 0) state.SkipWithError("the file could not be written");
  for (auto _ : state) {
    // The file is opened afresh in each iteration so that the scan starts at its first byte; the
    // cost of opening is therefore part of the measured time.
    platform::File file;
    if (!file.Open(Large().path, "rb")) state.SkipWithError("the file did not open");
    size_t kept = 0;
    for (;;) {
      const std::string tag = portal::ReadXmlTagChunked(file);
      // The tag scanner's "#" ends the walk. Before that, each tag is followed by a read of the
      // text behind it, and the summed lengths keep both results in use.
      if (tag == "#") break;
      kept += tag.size() + portal::ReadXmlTextChunked(file).size();
    }
    benchmark::DoNotOptimize(kept);
  }
  state.SetBytesProcessed(state.iterations() * Large().bytes);
}
BENCHMARK(BM_ChunkedScanners20MB)->Unit(benchmark::kMillisecond);

using Reader = int (SpectrumReader::*)(TextBufferReaderRequest);

int Call(Reader reader, const BenchFile& file, int mode, int record = 0) {
  return (g_SpectrumReader.*reader)(TextBufferReaderRequest{mode, record, file.path, nullptr});
}

// The file arrives already built, because the caller's argument is evaluated before this body
// runs. The open's return value is compared with the 200 samples written, so a partial open counts
// as a failure too.
void Open(benchmark::State& state, Reader reader, const BenchFile& file) {
  g_QuietLoad = 1;
  if (file.bytes == 0) state.SkipWithError("the file could not be written");
  for (auto _ : state) {
    if (Call(reader, file, READER_OPEN) != kSamples) state.SkipWithError("the file did not open");
  }
  state.SetBytesProcessed(state.iterations() * file.bytes);
}

void ReadEverySample(benchmark::State& state, Reader reader, const BenchFile& file) {
  g_QuietLoad = 1;
  // The end of a fill is exclusive, so these set elements 1 to kSumFlagElements - 2 and leave
  // element 0 alone.
  std::fill(g_GammaSumFlags + 1, g_GammaSumFlags + kSumFlagElements - 1, 1);
  std::fill(g_NeutronSumFlags + 1, g_NeutronSumFlags + kSumFlagElements - 1, 1);
  if (Call(reader, file, READER_OPEN) != kSamples) state.SkipWithError("the file did not open");
  // The comparison binds tighter than +=, so each read adds 1 when its result differs from s and 0
  // otherwise. The total is checked after the loop, which keeps error reporting out of the timed
  // part.
  int failed = 0;
  for (auto _ : state) {
    // A read returns the sample number.
    for (int s = 1; s <= kSamples; ++s) failed += Call(reader, file, READER_READ_FOR_SUM, s) != s;
  }
  if (failed > 0) state.SkipWithError("a sample failed");
  SetRate(state, "samples", state.iterations() * kSamples);
}

void BM_RaytheonOpen(benchmark::State& state) { Open(state, &SpectrumReader::ReadN42Icd1SpecPortalRaytheon, RaytheonFile()); }
BENCHMARK(BM_RaytheonOpen)->Unit(benchmark::kMillisecond);
void BM_RaytheonReads(benchmark::State& state) {
  ReadEverySample(state, &SpectrumReader::ReadN42Icd1SpecPortalRaytheon, RaytheonFile());
}
BENCHMARK(BM_RaytheonReads)->Unit(benchmark::kMillisecond);
void BM_ThermoOpen(benchmark::State& state) { Open(state, &SpectrumReader::ReadN42Icd1SpecPortalThermo, ThermoFile()); }
BENCHMARK(BM_ThermoOpen)->Unit(benchmark::kMillisecond);
void BM_ThermoReads(benchmark::State& state) {
  ReadEverySample(state, &SpectrumReader::ReadN42Icd1SpecPortalThermo, ThermoFile());
}
BENCHMARK(BM_ThermoReads)->Unit(benchmark::kMillisecond);

}  // namespace

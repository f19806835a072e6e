// CSV rate-row files: a header "Spectrum,Livetime,cps,cps", then one record per row: a six-digit
// spectrum number and its comma, the live time, and the count rate of every channel.  A row ends
// at LF, CR LF or a lone CR.  The open also gives the count-rate chart one sample per row.
#include <cstdint>
#include <string>

#include "load/ReadResult.h"
#include "load/SpectrumReader.h"
#include "readers/text/TextLogKit.h"
#include "stores/ChartStores.h"

namespace {

constexpr char kHeader[] = "Spectrum,Livetime,cps,cps";
constexpr int kHeaderLength = 25;
constexpr int kFieldLimit = 100;  // characters of a field that count; the rest is skipped
constexpr int kLeastChannels = 100;
constexpr int kRowCap = 150000;  // the rows the loader keeps of these files
constexpr size_t kOpenPiece = 10000;
constexpr size_t kReadPiece = 65536;

// One field at a time from bytes fed in pieces: the first kFieldLimit characters are kept.
class FieldText {
 public:
  void Add(char c) {
    if (length_ < kFieldLimit) text_[length_] = c;
    ++length_;
  }
  bool Empty() const { return length_ == 0; }
  double Number() const {
    return TextNumber(std::string_view(text_, static_cast<size_t>(length_ < kFieldLimit ? length_ : kFieldLimit)));
  }
  void Clear() { length_ = 0; }

 private:
  char text_[kFieldLimit];
  int length_ = 0;
};

bool Claimed(ReaderFrame& frame) { return frame.ReadAt(0, kHeaderLength) == kHeader; }

// The running sums of one row while the open scans it.
struct RowSum {
  int field = 1;  // 1 the spectrum number, 2 the live time, then rates
  double live = 0.0;
  double rates = 0.0;
  FieldText text;

  void EndField() {
    if (field == 2) {
      live = text.Number();
    } else if (field > 2) {
      rates += text.Number();
    }
    text.Clear();
    ++field;
  }
};

int Open(ReaderFrame& frame) {
  const bool primary = frame.Mode() == READER_OPEN;
  ResetReadResult();
  if (primary) ClearRecordTables();
  CopyBounded(g_ReadInstrumentInfo, "CSV File");
  g_ReadDevicePath.clear();

  int lineEnds = 0;  // the header's end is the first
  bool afterCr = false;
  bool full = false;
  RowSum row;
  int64_t at = 0;
  while (!full) {
    const std::string piece = frame.ReadAt(at, kOpenPiece);
    if (piece.empty()) break;
    for (size_t i = 0; i < piece.size() && !full; ++i) {
      const char c = piece[i];
      const int64_t next = at + static_cast<int64_t>(i) + 1;
      if (c == '\n' && afterCr) {  // the LF of a CR LF: the row ended at the CR
        afterCr = false;
        g_ScanRecordPositions.Set(lineEnds, next);
        continue;
      }
      afterCr = c == '\r';
      if (c == '\r' || c == '\n') {
        if (lineEnds > kRowCap) {  // a row beyond the last one the loader keeps
          NoteReadTruncated();
          full = true;
          break;
        }
        if (lineEnds > 0 && primary) {
          row.EndField();
          g_TimeSeries.SetValue(SeriesKind::Gamma, 1, lineEnds, row.rates);
          g_TimeSeries.SetValue(SeriesKind::Neutron, 1, lineEnds, 0.0);
          g_TimeSeries.SetTime(SeriesKind::Gamma, 1, lineEnds, row.live);
        }
        row = RowSum{};
        ++lineEnds;
        g_ScanRecordPositions.Set(lineEnds, next);
        frame.StepOpenProgress(next);
      } else if (lineEnds > 0 && primary) {
        if (c == ',') {
          row.EndField();
        } else {
          row.text.Add(c);
        }
      }
    }
    at += static_cast<int64_t>(piece.size());
  }
  const int records = lineEnds >= 2 ? lineEnds - 1 : 0;

  if (primary) {
    g_GammaDetectorCount = 1;
    g_NeutronDetectorCount = 0;
    g_GammaDetectorOn[1] = 1;
    g_GammaDetectorOn[2] = 0;
    g_NeutronDetectorOn[1] = g_NeutronDetectorOn[2] = 0;
    g_GammaBkgRate[1] = g_NeutronBkgRate[1] = 0.0;
    g_GammaDetectorNames[1] = "Gam#1";
    g_NeutronDetectorNames[1] = "Neut#1";
    CopyFirstRecordToSlotZero();
  }
  frame.FinishOpenProgress();
  return records;
}

// Reads the record that starts at `position`; false when it holds fewer than kLeastChannels.
bool ReadRow(ReaderFrame& frame, int64_t position) {
  ResetReadResult();
  g_ReadChannelCount = 0;
  g_ReadLiveTime = 0.0;
  int64_t at = position + 7;  // the spectrum number and its comma
  int field = 0;
  int channels = 0;
  FieldText text;
  const auto endField = [&] {
    if (field == 0) {
      g_ReadLiveTime = text.Number();
    } else if (SetReadChannel(channels, text.Number() * g_ReadLiveTime)) {
      ++channels;
    }
    text.Clear();
    ++field;
  };
  bool ended = false;
  while (!ended) {
    const std::string piece = frame.ReadAt(at, kReadPiece);
    if (piece.empty()) break;
    for (const char c : piece) {
      if (c == '\r' || c == '\n') {
        ended = true;
        break;
      }
      if (c == ',') {
        endField();
      } else {
        text.Add(c);
      }
    }
    at += static_cast<int64_t>(piece.size());
  }
  if (!text.Empty()) endField();  // a trailing comma adds no channel
  g_ReadChannelCount = SetReadChannelCount(channels);
  return channels >= kLeastChannels;
}

int Read(ReaderFrame& frame, int64_t position) {
  if (!ReadRow(frame, position)) return 0;
  if (frame.Mode() == READER_READ_FOR_SUM) {
    // The chart sums rows as they are: no date, no neutron data, no real time.
    FillSumSlotOne(g_ReadCounts + 1, g_ReadChannelCount);
    g_SumStartDate.clear();
    g_SumStartTime.clear();
    g_SumSlotNeutronCounts = 0.0;
    g_SumSlotNeutronTime = 0.0;
    g_SumSlotLiveTime = g_ReadLiveTime;
    g_SumSlotRealTime = 0.0;
  }
  return 1;
}

}  // namespace

int SpectrumReader::ReadSimpleCsv(ReaderRequest request) {
  return RunReaderCall(request.path, request.mode,
                       {READER_DETECT, READER_OPEN, READER_OPEN_SECOND, READER_READ, READER_READ_SECOND,
                        READER_READ_FOR_SUM},
                       [&](ReaderFrame& frame) {
                         switch (frame.Mode()) {
                           case READER_DETECT:
                             return Claimed(frame) ? 1 : 0;
                           case READER_OPEN:
                           case READER_OPEN_SECOND:
                             return Open(frame);
                           default:
                             return Read(frame, request.position);
                         }
                       });
}

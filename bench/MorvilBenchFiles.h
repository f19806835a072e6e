// Synthesised input files of the conversion library's benchmarks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ByteFields.h"

// A TALMIR PCF file of `records` records of 1,024 channels (17 blocks of 256 bytes each), each
// with its title, date, times and a calibration.
inline std::string PcfRecordsFile(int records) {
  constexpr auto le = platform::ByteOrder::Little;
  constexpr int64_t record = 17 * 256;
  constexpr int channels = 1024;
  platform::ByteWriter w;
  w.Put<uint16_t>(0, le, 17);
  w.PutText(2, "DHS", 254, ' ');
  w.Resize(static_cast<size_t>(256 + records * record));
  for (int r = 0; r < records; ++r) {
    const int64_t at = 256 + r * record;
    w.PutText(at, "bench record " + std::to_string(r + 1), 180, ' ');
    w.PutText(at + 180, "12-Jan-2008 10:20:30.00", 23, ' ');
    w.Put<float>(at + 204, le, 100.0f);
    w.Put<float>(at + 208, le, 120.0f);
    w.Put<float>(at + 228, le, 3000.0f);
    w.Put<int32_t>(at + 252, le, channels);
    for (int k = 0; k < channels; ++k) w.Put<float>(at + 256 + 4 * k, le, static_cast<float>((k * 7 + r) % 997));
  }
  return w.Take();
}

// The other multi-record inputs of the conversion library, each of `records` records; the
// spectra are of 1,024 channels where the layout lets a file choose.
namespace morvil_bench {

// Channel k (1-based) of record r (0-based): small counts, a different shape in each record.
inline int Count(int r, int k) { return (k * 13 + r * 7) % 41; }

// `channels` counts of record r, `perLine` a line, joined by `separator`, lines ended by `end`.
inline std::string CountLines(int r, int channels, int perLine, const char* separator, const char* end = "\r\n") {
  std::string text;
  for (int k = 1; k <= channels; ++k) {
    text += std::to_string(Count(r, k));
    text += k % perLine == 0 || k == channels ? end : separator;
  }
  return text;
}

// GR-135 DAT: records of a synchronisation string, a header and 1,024 channels, as the
// instrument writes them (the record of the committed fixture, repeated).
inline std::string Gr135DatFile(int records, const std::string& fixtureRecord) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(records) * fixtureRecord.size());
  for (int r = 0; r < records; ++r) bytes += fixtureRecord;
  return bytes;
}

// ARAM XML: the events of a portal, each a sample and a background spectrum of 1,024 channels
// (a record each, record r of the file holding Count(r, k)) and two neutron pods; each event with
// its calibration tag, or none of them (`tagged` false).
inline std::string AramXmlFile(int records, bool tagged = true) {
  std::string text = "<?xml version=\"1.0\"?>\r\n<portal monitor_type=\"ARAM\">\r\n";
  for (int r = 0; r < records; r += 2) {
    text += "<event version=\"2\" start_iso8601=\"2009-05-06T07:08:09.000Z\">\r\n<gamma>\r\n";
    text += "<sample><channels realtime=\"20000\" livetime=\"19500\">" + CountLines(r, 1024, 32, " ") +
            "</channels></sample>\r\n";
    text += "<background><channels realtime=\"300000\" livetime=\"299000\">" + CountLines(r + 1, 1024, 32, " ") +
            "</channels></background>\r\n</gamma>\r\n";
    text += "<neutron><counts total=\"12\"/><realtime total=\"20000\"/></neutron>\r\n"
            "<neutron><counts total=\"8\"/><realtime total=\"22000\"/></neutron>\r\n" +
            std::string(tagged ? "<Coefficients>1.5 3.0</Coefficients>\r\n" : "") + "</event>\r\n";
  }
  return text + "</portal>\r\n";
}

// ARAM XML of one event holding every spectrum: its gamma element holds a sample and a background
// of 1,024 channels in turn (record r of the file holding Count(r, k)), then two neutron pods and
// the calibration tag.
inline std::string AramOneEventFile(int records) {
  std::string text = "<?xml version=\"1.0\"?>\r\n<portal monitor_type=\"ARAM\">\r\n"
                     "<event version=\"2\" start_iso8601=\"2009-05-06T07:08:09.000Z\">\r\n<gamma>\r\n";
  for (int r = 0; r < records; ++r) {
    const char* element = r % 2 == 0 ? "sample" : "background";
    text += "<" + std::string(element) + "><channels realtime=\"20000\" livetime=\"19500\">" +
            CountLines(r, 1024, 32, " ") + "</channels></" + element + ">\r\n";
  }
  return text + "</gamma>\r\n<neutron><counts total=\"12\"/><realtime total=\"20000\"/></neutron>\r\n"
                "<neutron><counts total=\"8\"/><realtime total=\"22000\"/></neutron>\r\n"
                "<Coefficients>1.5 3.0</Coefficients>\r\n</event>\r\n</portal>\r\n";
}

// RadSMART CSV: its name, the start and real time of each record, a column each, and 1,024 rows of
// a channel and every record's count.
inline std::string RadSmartCsvFile(int records) {
  std::string start = "Start", real = "Real Time (s)";
  for (int r = 0; r < records; ++r) {
    start += ",\"Tue Mar 04 10:20:30 2008\"";
    real += ",120";
  }
  std::string text = "RadSmart export\r\nunit 7\r\n" + start + "\r\nsite\r\n" + real + "\r\n6\r\n7\r\n8\r\nChannel\r\n";
  for (int k = 1; k <= 1024; ++k) {
    text += std::to_string(k);
    for (int r = 0; r < records; ++r) text += "," + std::to_string(Count(r, k));
    text += "\r\n";
  }
  return text;
}

// TALMIR ASC: per record its mark, title, description, tag, date, times and channel count, ten
// numbers and the counts; as the library writes "ALL" into it, with the channel count on a first
// line of its own (`countLine`).
inline std::string TalmirAscFile(int records, bool countLine = false) {
  std::string text = countLine ? "1024\r\n" : "";
  for (int r = 0; r < records; ++r) {
    text += "!      Record #" + std::to_string(r + 1) + "\r\nbench record " + std::to_string(r + 1) +
            "\r\n\r\ndescription\r\nN\r\n12-Jan-2008 10:20:30\r\n100.5   120   1024\r\n0 0 0 0 0 0 0 0 0 7\r\n";
    text += CountLines(r, 1024, 16, ", ");
  }
  return text;
}

// TALMIR PCC: a 32-byte header, then records of 66 blocks of 32 bytes (a 64-byte record header
// and 1,024 signed counts).
inline std::string TalmirPccFile(int records) {
  constexpr auto le = platform::ByteOrder::Little;
  constexpr int64_t record = 66 * 32;
  platform::ByteWriter w;
  w.Put<uint16_t>(0, le, 66);
  w.PutText(2, "296", 3, '\0');
  w.Resize(static_cast<size_t>(32 + records * record + 1));
  for (int r = 0; r < records; ++r) {
    const int64_t at = 32 + r * record;
    w.PutText(at, "Title " + std::to_string(r % 1000), 16, ' ');
    w.Put<float>(at + 16, le, 95.0f);
    w.Put<float>(at + 20, le, 100.0f);
    w.Put<int16_t>(at + 24, le, 1024);
    const int16_t date[5] = {3, 9, 2010, 8, 30};  // day, month, year, hour, minute
    for (int k = 0; k < 5; ++k) w.Put<int16_t>(at + 26 + 2 * k, le, date[k]);
    w.Put<uint8_t>(at + 36, le, 'N');
    w.Put<uint8_t>(at + 42, le, 7);
    w.Put<float>(at + 44, le, 1.0f);
    for (int k = 1; k <= 1024; ++k) w.Put<int16_t>(at + 64 + 2 * (k - 1), le, static_cast<int16_t>(Count(r, k)));
  }
  return w.Take();
}

// Hand-held text (TK-2 survey): per record its run number, collect time, calibration and one
// line of 1,024 counts.
inline std::string Tk2TextFile(int records) {
  std::string text;
  for (int r = 0; r < records; ++r) {
    text += "RUN NUMBER " + std::to_string(r + 1) +
            "\r\nCOLLECT TIME 300\r\nOffset: 1.5  Slope: 2.9  Curvature: 1000\r\nDATA DD.: " +
            CountLines(r, 1024, 1024, " ");
  }
  return text;
}

// identiFINDER text: records of a header and 1,024 comma-separated counts.
inline std::string IdentiFinderTextFile(int records) {
  std::string text;
  for (int r = 0; r < records; ++r) {
    text += "<Record>\r\nSpectrumName : BENCH_" + std::to_string(r + 1) +
            "\r\nXUnit        : keV\r\nLength       : 1024\r\nComment      : bench\r\nRealtime     : 120.000\r\n"
            "Livetime     : 100.000\r\nStarttime    : 04.03.2009 10:20:30\r\nCalibCoeff   : a=0.000000000E+000 "
            "b=1.000000000E-005 c=2.876045000E+000 d=-1.500000000E+000\r\nSpectrumText : 0\r\n" +
            CountLines(r, 1024, 8, ",") + "</Record>\r\n";
  }
  return text;
}

// CSV (the column layout): a header of labelled rows, then one row per channel holding every
// record's count, a column each.
inline std::string ColumnCsvFile(int records) {
  std::string text = "Detector Name:,NaI 3x3\r\nComments:,bench\r\nConversion Gain:,1024\r\n";
  const char* rows[][2] = {{"Start Date:", "03/04/2008"}, {"Start Time:", "10:20:30"}, {"Live Time:", "100 s"},
                           {"Real Time:", "120 s"}};
  for (const auto& row : rows) {
    text += row[0];
    for (int r = 0; r < records; ++r) text += std::string(",") + row[1];
    text += "\r\n";
  }
  text += "Channel";
  for (int r = 0; r < records; ++r) text += ",Record " + std::to_string(r + 1);
  text += "\r\n";
  for (int k = 1; k <= 1024; ++k) {
    text += std::to_string(k);
    for (int r = 0; r < records; ++r) text += "," + std::to_string(Count(r, k));
    text += "\r\n";
  }
  return text;
}

// Exploranium ASCII: a header line of one cell per record, then a line per channel holding every
// record's count.
inline std::string ExploraniumAsciiFile(int records) {
  std::string text;
  for (int r = 0; r < records; ++r) text += "Jan. 11 2006  12:34:51 counts Live time (s) 100.5,";
  text += "\r\n";
  for (int k = 1; k <= 1024; ++k) {
    for (int r = 0; r < records; ++r) text += std::to_string(Count(r, k)) + (r + 1 < records ? "," : "\r\n");
  }
  return text;
}

// PagerX text: per record a header line and 1,024 counts, sixteen a line.
inline std::string PagerXTextFile(int records) {
  std::string text;
  for (int r = 0; r < records; ++r) {
    text += std::to_string(r % 100) + "=STE 2006Jan15 12:34:56 SRC LT=300\r\n" + CountLines(r, 1024, 16, ",");
  }
  return text;
}

// Pfpa: pedestrian records of a marker, a 24-byte header and 1,024 plain counts.
inline std::string PfpaFile(int records) {
  constexpr auto le = platform::ByteOrder::Little;
  constexpr int64_t record = 4 + 24 + 2048;
  platform::ByteWriter w;
  w.Resize(static_cast<size_t>(records * record));
  for (int r = 0; r < records; ++r) {
    const int64_t at = r * record;
    w.Put<uint32_t>(at, le, 0xA5A5A5A5u);
    w.Put<uint32_t>(at + 4, le, static_cast<uint32_t>(3600 + r % 80000));
    for (int k = 1; k <= 1024; ++k) w.Put<uint16_t>(at + 28 + 2 * (k - 1), le, static_cast<uint16_t>(Count(r, k)));
  }
  return w.Take();
}

// Ranger text: per record its file number, collect time, calibration and 256 groups of channel,
// count and a third number.
inline std::string RangerTextFile(int records) {
  std::string text;
  for (int r = 0; r < records; ++r) {
    text += "FILE# " + std::to_string(r + 1) +
            "\r\nCOLLECT TIME  300.0 PLEASE WAIT\r\nx\r\nOffset  -3.5  Slope  2.9  1/Curvature  0\r\nADC COUNTS =\r\n";
    for (int k = 1; k <= 256; ++k) text += std::to_string(k) + " " + std::to_string(Count(r, k)) + " 0\r\n";
  }
  return text;
}

// Berthold LB-125 text: per record its date line, full scale, times and 1,024 count lines.
inline std::string BertholdTextFile(int records) {
  std::string text = "Berthold LB-125 spectrum export\r\n";
  for (int r = 0; r < records; ++r) {
    text += "# 03.04.2008 10:20:30\r\nEnergy: 3000 keV\r\nReal Time: 120 s  Live Time: 100 s\r\n" +
            CountLines(r, 1024, 1, ",", ",\r\n");
  }
  return text;
}

// TK-3 text: a summary first, then per record its header and a table of 512 lines of index,
// energy and count.
inline std::string Tk3TextFile(int records) {
  std::string text = "TK-3 survey\r\nPEAK INDEX COUNTS\r\nRESULTS none\r\n";
  for (int r = 0; r < records; ++r) {
    text += "RUN = " + std::to_string(r + 1) + " 03/04 10:20:30\r\nTEMPERATURE = 25\r\nREALTIME = 120\r\n"
            "DEADTIME = -20\r\nOFFSET: 1.5\r\nSLOPE: 2.9\r\nCURVATURE: 0.0001\r\nINDEX ENERGY COUNTS\r\n";
    for (int k = 1; k <= 512; ++k)
      text += std::to_string(k) + "\t" + std::to_string(k * 3) + ", " + std::to_string(Count(r, k)) + "\r\n";
    text += "RESULTS\r\n";
  }
  return text;
}

// GR-460 binary: a 600-byte text header giving the header and record sizes, then records of a
// 128-byte header and 1,024 channels.
inline std::string Gr460File(int records) {
  constexpr auto le = platform::ByteOrder::Little;
  constexpr int64_t header = 600, record = 128 + 2048;
  platform::ByteWriter w;
  w.PutText(0, "600\n" + std::to_string(record) + "\ntypedef struct{\nGR460\n", header, ' ');
  w.Resize(static_cast<size_t>(header + records * record));
  for (int r = 0; r < records; ++r) {
    const int64_t at = header + r * record;
    w.Put<double>(at + 8, le, 1.2e9 + r * 10.0);
    w.Put<float>(at + 68, le, 9.5f);
    w.Put<int32_t>(at + 128, le, 10000);
    for (int k = 3; k <= 1021; ++k) w.Put<uint16_t>(at + 128 + 2 * (k - 1), le, static_cast<uint16_t>(Count(r, k)));
  }
  return w.Take();
}

}  // namespace morvil_bench

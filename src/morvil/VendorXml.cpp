#include "morvil/VendorXml.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <memory>
#include <string>

#include "morvil/BinaryFields.h"
#include "morvil/CountStore.h"
#include "morvil/LineText.h"
#include "morvil/StreamHelpers.h"
#include "morvil/rtl/Rtl.h"

namespace morvil {

namespace {

std::string CleanStream(std::string stream) {
  TabsToBlanks(stream);
  StripXmlComments(stream);
  return stream;
}

// The element text of the first `tag` at or after `from`.
bool ElementText(std::string_view stream, std::string_view tag, size_t from, std::string& text) {
  const StreamMatch m = FindXmlTag(stream, tag, from);
  if (!m.found) return false;
  text = ReadElementText(stream, m.after);
  return true;
}

// A number list into the counts from channel 1; ChannelCount is the list's length.  False (the
// read failed) when the list does not fit the record.
bool FillCountsFromList(TSpectrum& s, std::string_view stream, size_t from) {
  CountFiller counts(s);
  ReadNumberList(stream, from, [&counts](double v) { return counts.Add(v); });
  if (counts.Refuse()) return false;
  s.ChannelCount = counts.Count();
  return true;
}

void ReadFailed(TSpectrum& s, const std::exception& e) { FailRead(s, std::string("Error reading the file: ") + e.what()); }

// ARAM: year-month-dayThh:mm:ss in the event's start attribute.
void ReadAramStart(TSpectrum& s, const std::string& attributes) {
  const std::string iso = Copy(GetXmlAttribute(attributes, "start_iso8601"), 1, 19);
  if (iso.size() < 19) return;
  const std::string text = Copy(iso, 6, 2) + "/" + Copy(iso, 9, 2) + "/" + Copy(iso, 1, 4) + " " + Copy(iso, 12, 8);
  double value = 0.0;
  if (!TryStrToDateTime(text, value)) return;
  s.DateTimeText = text;
  s.AcquisitionDateTime = value;
  s.TimeZoneText = "+00:00";
}

// ARAM: the pods of the "<neutron>" elements [first, last) of the file's tags; returns where the last
// one's tag ends (0 when there is none).  An element ends at its closing tag, and at the latest where
// the next one starts (`end` after the last).
size_t ReadAramNeutrons(TSpectrum& s, std::string_view stream, std::vector<StreamMatch>::const_iterator first,
                        std::vector<StreamMatch>::const_iterator last, size_t end) {
  int pods = 0;
  size_t lastEnd = 0;
  for (auto n = first; n != last; ++n) {
    ++pods;
    lastEnd = n->after;
    s.NeutronsPresent = 1;
    const size_t next = n + 1 != last ? (n + 1)->at : end;
    const StreamMatch close = FindBytes(stream, "</neutron>", n->after, std::max(next, n->after));
    const size_t limit = close.found ? close.at : next;
    double value = 0.0;
    const StreamMatch counts = FindXmlTag(stream, "<counts", n->after, limit);
    if (counts.found && TryStrToFloat(GetXmlAttribute(counts.attributes, "total"), value)) s.NeutronCounts += value;
    const StreamMatch realtime = FindXmlTag(stream, "<realtime", n->after, limit);
    if (realtime.found && TryStrToFloat(GetXmlAttribute(realtime.attributes, "total"), value))
      s.NeutronRealTime += value / 1000.0;
  }
  if (pods > 0) {
    s.NeutronRealTime /= pods;
    s.InformationText = "Number of neutron detector pods was " + std::to_string(pods);
    s.InformationPresent = 1;
  } else {
    s.NeutronsPresent = 0;
  }
  return lastEnd;
}

// `after` is where the record's "<Coefficients>" tag ends; npos when it has none.
void ReadAramCalibration(TSpectrum& s, std::string_view stream, size_t after) {
  if (after == std::string_view::npos) {
    s.EnergyCoefficients[0] = -108.634;
    s.EnergyCoefficients[1] = 3.371386;
    s.CalibrationValid = 1;
    s.WarningPresent = 1;
    s.WarningText = "A default energy calibration has been assumed. None was given.";
    return;
  }
  int k = 0;
  ReadNumberList(stream, after, [&](double v) {
    s.EnergyCoefficients[k++] = v;
    return k < 6;
  });
  const double reset[6] = {0.0, 1.0, 0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < 6; ++i) {
    if (s.EnergyCoefficients[i] != reset[i]) s.CalibrationValid = 1;
  }
}

int IntegerAttribute(const std::string& attributes, const char* name, bool& ok) {
  int value = 0;
  ok = TryStrToInt(GetXmlAttribute(attributes, name), value);
  return value;
}

// NucSafe: year-month-dayThh:mm:ss followed by "Z" or a signed offset.
void ReadNucSafeStart(TSpectrum& s, const std::string& text) {
  const size_t dash1 = text.find('-');
  const size_t dash2 = dash1 == std::string::npos ? dash1 : text.find('-', dash1 + 1);
  const size_t t = dash2 == std::string::npos ? dash2 : text.find('T', dash2 + 1);
  if (t == std::string::npos) return;
  std::string time = text.substr(t + 1);
  std::string zone;
  if (!time.empty() && time.back() == 'Z') {
    time.pop_back();
    zone = "+00:00";
  } else {
    const size_t minus = time.rfind('-'), plus = time.rfind('+');
    size_t sign = std::string::npos;
    if (minus != std::string::npos) sign = minus;
    if (plus != std::string::npos && (sign == std::string::npos || plus > sign)) sign = plus;
    if (sign != std::string::npos) {
      zone = time.substr(sign);
      time.erase(sign);
    }
  }
  const std::string date = text.substr(dash1 + 1, dash2 - dash1 - 1) + "/" + text.substr(dash2 + 1, t - dash2 - 1) +
                           "/" + text.substr(0, dash1) + " " + time;
  double value = 0.0;
  if (!TryStrToDateTime(date, value)) return;
  s.DateTimeText = date;
  s.AcquisitionDateTime = value;
  if (!zone.empty()) s.TimeZoneText = zone;
}

double NucSafeSampleSeconds(std::string_view stream, size_t& cursor) {
  const StreamMatch m = FindXmlTag(stream, "<SampleRealTime>", cursor);
  if (!m.found) return 0.0;
  cursor = m.after;
  std::string text = ReadElementText(stream, m.after);
  for (const char* letter : {"P", "S", "T"}) text = ReplaceAll(text, letter, "");
  double seconds = 0.0;
  return TryStrToFloat(text, seconds) ? seconds : 0.0;
}

void ReadNucSafeNeutrons(TSpectrum& s, std::string_view stream, size_t cursor) {
  const StreamMatch m = FindXmlTag(stream, "<DetectorMeasurement", cursor);
  if (!m.found || GetXmlAttribute(m.attributes, "DetectorType") != "Neutron") return;
  const StreamMatch close = FindBytes(stream, "</DetectorMeasurement>", m.after);
  const size_t limit = close.found ? close.at : stream.size();
  const StreamMatch gross = FindXmlTag(stream, "<GrossCounts>", m.after, limit);
  if (gross.found) {
    ReadNumberList(stream, gross.after, [&s](double v) {
      s.NeutronCounts += v;
      return true;
    });
    s.NeutronsPresent = 1;
  }
  const StreamMatch background = FindXmlTag(stream, "<BackgroundCounts>", m.after, limit);
  double value = 0.0;
  if (background.found && TryStrToFloat(ReadElementText(stream, background.after), value)) {
    s.NeutronBackgroundCounts = value;
    s.NeutronBackgroundPresent = 1;
  }
}

// NucSafe: the channel-by-channel sum of the sample lists after "<SpectrumData"; returns the
// number of lists, -1 when one did not fit the record.
int SumNucSafeLists(TSpectrum& s, std::string_view stream, size_t from) {
  std::fill(std::begin(s.Counts), std::end(s.Counts), 0.0f);
  int lists = 0;
  int previous = -1;
  for (StreamMatch m = FindXmlTag(stream, "<SpectrumMeasurement>", from); m.found;
       m = FindXmlTag(stream, "<SpectrumMeasurement>", m.after)) {
    int k = 0;
    bool tooLong = false;
    ReadNumberList(stream, m.after, [&](double v) {
      if (k >= kMaxChannels) {
        tooLong = true;
        return false;
      }
      s.Counts[++k] += static_cast<float>(v);
      return true;
    });
    if (tooLong) {
      FailRead(s, "The spectrum has more than the " + std::to_string(kMaxChannels) + " channels that can be converted");
      return -1;
    }
    ++lists;
    if (previous >= 0 && k != previous) {
      s.ErrorMessage = "Not all samples had the same number of channels";
      s.ErrorFlag = 1;
    }
    previous = k;
    s.ChannelCount = k;
  }
  if (lists > 0) s.Counts[s.ChannelCount] = 0.0f;
  return lists;
}

}  // namespace

int ReadNumberList(std::string_view stream, size_t from, const std::function<bool(double)>& take) {
  int n = 0;
  size_t at = from;
  while (at < stream.size() && stream[at] != '<') {
    const char c = stream[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < stream.size() && stream[at] != ' ' && stream[at] != '\t' && stream[at] != '\r' && stream[at] != '\n' &&
           stream[at] != '<')
      ++at;
    // A token that is not a number ends the record: skipped, it would move every later value down.
    const double value = RecordValue(stream.substr(start, at - start));
    ++n;
    if (!take(value)) break;
  }
  return n;
}

namespace {

// What every record of an ARAM file reads the same: the cleaned stream and where its events, its
// spectra and their calibration tags stand, each found once for the whole file.
struct AramFile {
  // The cleaned stream: the input itself when there is nothing to clean (no copy of a large file).
  std::shared_ptr<const std::string> stream;
  std::vector<StreamMatch> events;    // each "<event" tag, in file order
  std::vector<StreamMatch> channels;  // each "<channels>" tag: record n is the n-th
  std::vector<StreamMatch> neutrons;  // each "<neutron>" tag
  std::vector<size_t> gammaEnds;      // where each "<gamma>" tag ends
  std::vector<size_t> samples;        // where each "<sample>" tag starts
  std::vector<size_t> backgrounds;    // where each "<background>" tag starts
  std::vector<size_t> coefficients;   // where each "<Coefficients>" tag ends
  // The first record whose "<channels>" or "</channels>" tag was lost or changed (0 when they all
  // pair): from there on the file's records are no longer told apart.
  int firstBad = 0;
};

// Each closing tag must follow its own opening one and come before the next; an opening tag
// without its closing one before the next is a record that lost its end (the last may have been
// cut, which is named when it is read).
int FirstUnpairedChannels(std::string_view text, const std::vector<StreamMatch>& opens) {
  size_t i = 0;
  for (StreamMatch m = FindBytes(text, "</channels>", 0); m.found; m = FindBytes(text, "</channels>", m.after), ++i) {
    // A closing tag past the last opening one: the last record's opening tag was lost, and the
    // records end at the last the file still counts.
    if (i >= opens.size()) return std::max(static_cast<int>(opens.size()), 1);
    if (m.at < opens[i].after || (i + 1 < opens.size() && m.at > opens[i + 1].at)) return static_cast<int>(i) + 1;
  }
  return i + 1 < opens.size() ? static_cast<int>(i) + 1 : 0;
}

std::vector<StreamMatch> AllTags(std::string_view stream, std::string_view tag) {
  std::vector<StreamMatch> found;
  for (StreamMatch m = FindXmlTag(stream, tag, 0); m.found; m = FindXmlTag(stream, tag, m.after)) {
    m.attributes = tag == "<channels>" || tag == "<event>" ? m.attributes : std::string();
    found.push_back(std::move(m));
  }
  return found;
}

// The last of the sorted `positions` before `at`; npos when none is.
size_t LastBefore(const std::vector<size_t>& positions, size_t at) {
  const auto it = std::lower_bound(positions.begin(), positions.end(), at);
  return it == positions.begin() ? std::string_view::npos : *(it - 1);
}

// The first of the sorted `positions` from `from` on and before `end`; npos when none is.
size_t FirstWithin(const std::vector<size_t>& positions, size_t from, size_t end) {
  const auto it = std::lower_bound(positions.begin(), positions.end(), from);
  return it != positions.end() && *it < end ? *it : std::string_view::npos;
}

std::vector<size_t> TagStarts(std::string_view stream, std::string_view tag) {
  std::vector<size_t> starts;
  for (const StreamMatch& m : AllTags(stream, tag)) starts.push_back(m.at);
  return starts;
}

std::vector<size_t> TagEnds(std::string_view stream, std::string_view tag) {
  std::vector<size_t> ends;
  for (const StreamMatch& m : AllTags(stream, tag)) ends.push_back(m.after);
  return ends;
}

}  // namespace

void ReadAramXml(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::shared_ptr<const AramFile> file =
        KeptParse<AramFile>(s.InputPath, "ARAM stream", [](const std::shared_ptr<const std::string>& loaded) {
          AramFile made;
          const bool clean = loaded->find('\t') == std::string::npos && loaded->find("<!--") == std::string::npos;
          made.stream = clean ? loaded : std::make_shared<const std::string>(CleanStream(*loaded));
          const std::string& text = *made.stream;
          made.events = AllTags(text, "<event>");
          made.channels = AllTags(text, "<channels>");
          made.neutrons = AllTags(text, "<neutron>");
          made.gammaEnds = TagEnds(text, "<gamma>");
          made.samples = TagStarts(text, "<sample>");
          made.backgrounds = TagStarts(text, "<background>");
          made.coefficients = TagEnds(text, "<Coefficients>");
          made.firstBad = FirstUnpairedChannels(text, made.channels);
          return made;
        });
    const std::string& stream = *file->stream;
    s.RecordCount = static_cast<int32_t>(file->channels.size());
    const int number = std::clamp(s.RecordNumber, 1, std::max(s.RecordCount, 1));
    // Record n is the n-th spectrum of the file, read with its own event's start, neutrons and
    // calibration (the event the spectrum stands in).
    const StreamMatch* own = s.RecordCount > 0 ? &file->channels[static_cast<size_t>(number) - 1] : nullptr;
    const auto eventAfter = std::upper_bound(file->events.begin(), file->events.end(), own ? own->at : 0,
                                             [](size_t at, const StreamMatch& e) { return at < e.at; });
    const StreamMatch* event = eventAfter == file->events.begin() ? nullptr : &*(eventAfter - 1);
    if (!own && !file->events.empty()) event = &file->events.front();
    const size_t eventStart = event ? event->after : 0;
    const size_t eventEnd = eventAfter != file->events.end() ? eventAfter->at : stream.size();
    // The event's tags come from the file's lists: an event of many spectra is not searched again
    // for each of them.
    const auto gamma = std::lower_bound(file->gammaEnds.begin(), file->gammaEnds.end(), eventStart + 1);
    const size_t gammaEnd = gamma != file->gammaEnds.end() && *gamma <= eventEnd ? *gamma : eventStart;
    if (FirstWithin(file->samples, gammaEnd, eventEnd) == std::string_view::npos)
      AddWarning(s, "No <gamma><sample> elements found");
    if (FirstWithin(file->backgrounds, gammaEnd, eventEnd) == std::string_view::npos)
      AddWarning(s, "No <gamma><background> elements found");
    if (s.RecordCount == 0) return;
    LimitRecordNumber(s);
    if (s.RecordNumber < 1) return;
    if (file->firstBad > 0 && s.RecordNumber >= file->firstBad)
      RefuseRecord("The <channels> or </channels> tag of record " + std::to_string(file->firstBad) +
                   " is lost or changed: the records from there on cannot be told apart");
    if (event) ReadAramStart(s, event->attributes);
    s.ParentFileType = event && GetXmlAttribute(event->attributes, "version") == "2" ? "ARAM Version 2"
                                                                                    : "ARAM Unknown Version";
    // A spectrum inside a "<sample>" of its event is the sample, any other the background.
    const size_t sampleAt = LastBefore(file->samples, own->at);
    const bool isSample = sampleAt != std::string_view::npos && sampleAt >= eventStart &&
                          FirstWithin(file->backgrounds, sampleAt, own->at + 1) == std::string_view::npos;
    size_t coefficientsFrom = eventStart;
    if (isSample) {
      auto byStart = [](const StreamMatch& m, size_t at) { return m.at < at; };
      const auto first = std::lower_bound(file->neutrons.begin(), file->neutrons.end(), eventStart, byStart);
      const auto last = std::lower_bound(first, file->neutrons.end(), eventEnd, byStart);
      const size_t neutronsEnd = ReadAramNeutrons(s, stream, first, last, eventEnd);
      if (neutronsEnd > 0) coefficientsFrom = neutronsEnd;
    }
    const auto tag = std::lower_bound(file->coefficients.begin(), file->coefficients.end(), coefficientsFrom);
    ReadAramCalibration(s, stream, tag == file->coefficients.end() ? std::string_view::npos : *tag);

    s.Title = isSample ? "Sample" : "Background";
    bool ok = false;
    const int real = IntegerAttribute(own->attributes, "realtime", ok);
    if (ok) {
      s.TrueTime = real / 1000.0;
      s.TrueTimeRead = 1;
    }
    const int live = IntegerAttribute(own->attributes, "livetime", ok);
    if (ok) {
      s.LiveTime = live / 1000.0;
      s.LiveTimeRead = 1;
    }
    if (!FillCountsFromList(s, stream, own->after)) return;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
    // A spectrum without its closing tag is one the file was cut off in.
    const bool closed = stream.find("</channels>", own->after) != std::string::npos;
    if (s.ReadOk && !closed)
      AddWarning(s, "The file ends early: the spectrum stops after " + std::to_string(s.ChannelCount) +
                        " channels, and the rest of it is missing.");
    if (s.ReadOk && closed && s.RecordNumber == s.RecordCount) NoteAfterLastRecord(s, LinesAfterLastTag(stream));
  } catch (const std::exception& e) {
    ReadFailed(s, e);
  }
}

void ReadNucSafeXml(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::string stream = CleanStream(*LoadSharedInput(s.InputPath));
    const StreamMatch root = FindXmlTag(stream, "<NucSafeDat>", 0);
    if (!root.found) return;
    size_t cursor = root.after;
    const StreamMatch start = FindXmlTag(stream, "<StartTime>", cursor);
    if (start.found) {
      ReadNucSafeStart(s, ReadElementText(stream, start.after));
      cursor = start.after;
    }
    const double sampleSeconds = NucSafeSampleSeconds(stream, cursor);
    ReadNucSafeNeutrons(s, stream, cursor);

    const StreamMatch data = FindXmlTag(stream, "<SpectrumData", 0);
    // A file of this layout without its spectrum's tag is damaged: another reader would take the
    // numbers of its markup for counts.
    if (!data.found) RefuseRecord("The NucSafe file has no <SpectrumData> element");
    double total = 0.0;
    s.TrueTimeRead = TryStrToFloat(GetXmlAttribute(data.attributes, "LiveTime"), total);
    if (s.TrueTimeRead) s.TrueTime = total;
    // Without a sample duration there is nothing to scale the background by: it is dropped.
    if (s.TrueTimeRead && s.NeutronBackgroundPresent && sampleSeconds > 0.0) {
      s.NeutronBackgroundCounts = s.NeutronBackgroundCounts * s.TrueTime / sampleSeconds;
    } else {
      s.NeutronBackgroundPresent = 0;
    }
    const int lists = SumNucSafeLists(s, stream, data.after);
    if (lists < 0) return;

    s.WarningPresent = 1;
    s.WarningText = "A default energy calibration has been assumed.";
    if (std::fabs(sampleSeconds * lists - s.TrueTime) > 0.01)
      s.WarningText = "Cumulated times for each sample did not match the total time reported in the header";
    s.EnergyCoefficients[0] = -19.104;
    s.EnergyCoefficients[1] = 2.994731;
    s.CalibrationValid = 1;
    s.InformationText = "Neither live time nor energy calibration are provided by the NucSafe format.";
    s.InformationPresent = 1;
    s.ParentFileType = "NucSafe XML";
    FinishSpectrumRead(s);
    s.ReadOk = 1;
  } catch (const std::exception& e) {
    ReadFailed(s, e);
  }
}

void ReadMiniradiacXml(TSpectrum& s) {
  ResetSpectrum(s);
  try {
    const std::string stream = CleanStream(*LoadSharedInput(s.InputPath));
    std::string text;
    if (ElementText(stream, "<SiteName>", 0, text)) s.Title = text;
    if (ElementText(stream, "<specNum>", 0, text)) s.Title += ", Spectrum Number " + text;
    if (ElementText(stream, "<TOD>", 0, text)) {
      const size_t blank = text.find(' ');
      if (blank != std::string::npos) s.DateTimeText = text.substr(blank + 1) + " " + text.substr(0, blank);
    }
    if (ElementText(stream, "<realTime>", 0, text)) TakeNumber(text, s.TrueTime, s.TrueTimeRead);
    if (ElementText(stream, "<liveTime>", 0, text)) TakeNumber(text, s.LiveTime, s.LiveTimeRead);
    const StreamMatch spectra = FindXmlTag(stream, "<spectra>", 0);
    if (spectra.found && !FillCountsFromList(s, stream, spectra.after)) return;
    FinishSpectrumRead(s);
    s.ReadOk = CheckChannelCount(s);
  } catch (const std::exception& e) {
    ReadFailed(s, e);
  }
}

}  // namespace morvil

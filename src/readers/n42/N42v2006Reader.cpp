/*
 * Sends each call for an N42 2006 file to the function for its mode and takes snapshots of the
 * global dialect flags. A snapshot is a plain copy, so later changes to the flags do not reach it.
 */
#include "readers/n42/N42v2006Reader.h"

#include "load/ReadResult.h"
#include "load/ReaderTextHelpers.h"

// A flag added to N42DialectSet must be copied here too, or the record reads will not see its
// current value.
N42DialectSet CurrentN42Dialects() {
  N42DialectSet d;
  d.totemPlus = g_DialectTotemPlus;
  d.icx = g_DialectIcx;
  d.flir = g_DialectFlir;
  d.microDetective2 = g_DialectMicroDetective2;
  d.icd1Hprds = g_DialectIcd1Hprds;
  d.saicRpm8 = g_DialectSaicRpm8;
  d.nucsafePredator = g_DialectNucsafePredator;
  d.mirionSpirIdent = g_DialectMirionSpirIdent;
  d.rsiSpectrometer = g_DialectRsiSpectrometer;
  d.canberra = g_DialectCanberra;
  d.thermoIcd1 = g_DialectThermoIcd1;
  return d;
}

int SpectrumReader::ReadN42v2006(ReaderRequest request) {
  return RunRecordReaderCall(request,
                             {READER_DETECT, READER_INFO, READER_OPEN, READER_READ, READER_READ_FOR_SUM,
                              READER_OPEN_SECOND, READER_READ_SECOND},
                             [&](ReaderFrame& frame) {
                               switch (request.mode) {
                                 case READER_DETECT:
                                   return N42v2006Detect(*this, frame);
                                 case READER_INFO:
                                   return N42v2006Info(*this, frame);
                                 case READER_OPEN:
                                 case READER_OPEN_SECOND:
                                   return N42v2006Open(*this, frame, request);
                                 // The three record-read modes have no case of their own and land
                                 // here, as would a mode added to the list above without one.
                                 default:
                                   return N42v2006Read(*this, frame.File(), request);
                               }
                             });
}

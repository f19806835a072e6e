#include "load/LaterServices.h"

#include "app/StandInCalls.h"
#include "load/SpectrumRecord.h"

int g_ClearSecondOnLoad = 1;
int g_UndoReloading = 0;
int g_ProgrammaticRecordStep = 0;
int g_DialectSaicRpm8 = 0;
int g_DialectIcx = 0;
int g_DialectFlir = 0;
int g_DialectMicroDetective2 = 0;
int g_StraddleCarrierModel = 0;
int g_KeepLabelsOnLoad = 0;
double g_SecondLiveTime = 0.0;
double g_SecondRealTime = 0.0;
double g_SecondNeutronCounts = -1.0;
double g_SecondNeutronTime = 0.0;
int g_ChartOpen = 0;

// The keys-and-toggles capability of the shell fills these two.
void OnClearDisplay() { ReportStandInCall("OnClearDisplay"); }
void OnToggleMarkerLine() { ReportStandInCall("OnToggleMarkerLine"); }

// The shell's remaining commands open the chart.
void OpenCountRateChart() { ReportStandInCall("OpenCountRateChart"); }

// Record navigation fills this.
void OnNextRecord() { ReportStandInCall("OnNextRecord"); }

// The multi-record instrument module fills this.
void ProcessSpectrumRecordRequest(SpectrumRecord& record) {
  ReportStandInCall("ProcessSpectrumRecordRequest " + std::to_string(record.Action));
}

// Spectrum arithmetic fills these.
void RebinPrimaryByPairs(int times) { ReportStandInCall("RebinPrimaryByPairs " + std::to_string(times)); }
void CloseNormalizeDialog() { ReportStandInCall("CloseNormalizeDialog"); }

// The count-rate chart fills these.
void CloseCountRateChart(bool keepSelection) {
  ReportStandInCall(std::string("CloseCountRateChart ") + (keepSelection ? "1" : "0"));
}
void RedrawCountRateChart(const std::string& path) { ReportStandInCall("RedrawCountRateChart " + path); }
void ResetChartForNewFile() { ReportStandInCall("ResetChartForNewFile"); }

// The detector layout and neutron views fill these.
void CloseDetectorViews() { ReportStandInCall("CloseDetectorViews"); }
void RepaintDetectorLayout() { ReportStandInCall("RepaintDetectorLayout"); }

// The first tab page's second-spectrum capability fills these two.
void LoadSecondSpectrum() { ReportStandInCall("LoadSecondSpectrum"); }
void LoadLibrarySpectrum() { ReportStandInCall("LoadLibrarySpectrum"); }

int g_BatchDialogCancelled = 0;

// No chart window exists yet, so g_ChartOpen stays 0 and nobody asks; an empty rectangle holds
// no point.
ChartRectInMain CountRateChartRectInMain() { return ChartRectInMain{}; }

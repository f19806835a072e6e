// Borrowing both spectra's calibrations.  The re-binning walks evaluate their scales through
// ChannelToEnergy and SecondChannelToEnergy, so they install their own calibrations in place of
// the displayed and second spectra's for the length of one call.  A CalibrationLoan keeps what
// such a call may overwrite (coefficients, form, table count and boundary flag, deviation pairs,
// and the second spectrum's channel count) and puts it all back when it goes out of scope, on
// every exit.  The table entries themselves are never overwritten: a loan switches a table off by
// its count only.
#pragma once
#include "stores/CalibrationStores.h"

class CalibrationLoan {
 public:
  CalibrationLoan();
  ~CalibrationLoan();
  CalibrationLoan(const CalibrationLoan&) = delete;
  CalibrationLoan& operator=(const CalibrationLoan&) = delete;

 private:
  struct Kept {
    double coeffs[5] = {};
    int form = 0;
    int tableCount = 0;
    int tableBoundary = 0;
    DeviationPairs pairs;

    explicit Kept(const EnergyCalibration& c);
    void RestoreTo(EnergyCalibration& c) const;
  };
  Kept primary_;
  Kept second_;
  int secondChannels_;
};

// The real instrument files of tests/fixtures that the program shows as a spectrum, under their
// folders.  Those no reader of the program claims open through the conversion library, as in the
// program.  (The alarm and neutron files and the IEC records it refuses show none.)
#pragma once

inline constexpr const char* kRealSpectrumSamples[] = {
    "chn/1110C NAA cave background May 2017.CHN",
    "cnf/2025-11-11_17-43-19-121196.cnf",
    "cnf/BDF.cnf",
    "cnf/BeGe.CNF",
    "csv/nai_detector.csv",
    "csv/sim_spec.csv",
    "n42/DUMMY_M001_Flat_Flat.n42",
    "n42/DUMMY_M001_Teeth_Teeth.n42",
    "n42/VABCD_M001_Am241.n42",
    "n42/VABCD_M001_Bgnd.n42",
    "n42/VABCD_M001_Co60.n42",
    "n42/VABCD_M001_Cs137.n42",
    "n42/VABCD_M001_Eu154.n42",
    "n42/VABCD_M001_Ra226.n42",
    "n42/VABCD_M001_Spike.n42",
    "n42/VABCD_M001_Step.n42",
    "n42/VABCD_M001_Th232.n42",
    "n42-2011/SRPM.xml",
    "n42-2011/SimpleSpectrometer.xml",
    "n42-2011/kromek.n42",
    "spe/1110C NAA cave background May 2017.spe",
    "spe/digibase_5min_30_1.spe",
    "spe/nai_detector.spe",
    "spe/sim_spec.spe",
    "tka/LaBr.TKA",
};

// The program's version and the contact that its failure messages name.
#pragma once

// Written into the settings file and the title; compared with the version that wrote the
// settings file to tell a first run of a new version.
inline constexpr double kProgramVersion = 4.81;

// The address every "please send a copy" message names.
inline constexpr const char* kSupportEmail = "support@vantorel.example";

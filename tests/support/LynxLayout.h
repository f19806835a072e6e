// Writes Lynx comma-separated exports: header lines, a calibration line, the table head and rows
// of channel, energy and counts; lines after the table are appended as given.
#pragma once

#include <string>
#include <vector>

struct LynxLayout {
  std::string first = "Start Time,2019-01-02 03:04:05";
  std::vector<std::string> header = {"Spectrum,Lynx", "Live Time (s),95.5", "Real Time (s),100.25",
                                     "Energy calibration, Offset: 0.5 keV, Slope: 0.7 keV/ch, Quadratic: 1e-7 keV/ch^2"};
  int rows = 16;
  std::vector<std::string> after;

  std::string Text() const {
    std::string text = first + "\r\n";
    for (const std::string& line : header) text += line + "\r\n";
    text += "Channel, Energy (keV), Counts\r\n";
    for (int i = 0; i < rows; ++i) text += std::to_string(i) + ", " + std::to_string(0.7 * i) + ", " + std::to_string(i % 11) + "\r\n";
    for (const std::string& line : after) text += line + "\r\n";
    return text;
  }
};

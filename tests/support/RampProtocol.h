#pragma once
// A pH ramp from 6 down to 4 in three points on the simulated cell's buffered sample, with
// 0.1 N acid and base: short enough for a test, long enough to dose at every point. Fields
// given in `changes` replace the ramp's own.
#include <QString>
#include <utility>
#include <vector>

#include "titration/protocol/TitrationProtocol.h"

inline QString RampProtocol(const std::vector<std::pair<int, QString>>& changes = {}) {
  titration::ProtocolFields f;
  for (const auto& [n, text] : std::vector<std::pair<int, const char*>>{
           {1, "pH ramp"}, {2, "4"},  {3, "6"},    {4, "3"},    {5, "1"},   {6, "Lin"},       {7, "Decr"},
           {8, "3"},       {9, "1"},  {10, "0.15"}, {11, "0.002"}, {12, "Acid"}, {13, "Base"}, {14, "-10"},
           {15, "10"},     {18, "5"}, {21, "0.01"}, {22, "10"}, {23, "60"},  {25, "3"},  {26, "0.1 N HCl"},
           {27, "0.1 N KOH"}, {51, "3"}})
    f(n) = text;
  for (const auto& [n, text] : changes) f(n) = text;
  return titration::ComposeProtocol(f);
}

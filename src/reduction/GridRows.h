#pragma once
// Rows of the reduction's matrices and lists as plain pointers, for the loops over the gaps
// of one frequency: a matrix keeps the gaps of a frequency side by side, so once both ends
// of a row are inside its bounds every point between is. Null when they are not: the
// caller then takes the checked statements, which report what fails.
#include "platform/Array.h"
#include "state/reduction/GridData.h"

// Points (f, 0..last) of m, at their gap index.
inline GridPoint* GridRow(Array2D<GridPoint>& m, int f, int last) {
  return m.contains(f, 0) && m.contains(f, last) ? &m(f, 0) : nullptr;
}
inline const GridPoint* GridRow(const Array2D<GridPoint>& m, int f, int last) {
  return m.contains(f, 0) && m.contains(f, last) ? &m(f, 0) : nullptr;
}

// Elements first..last of a, at a pointer to element first.
template <class T>
const T* ListSpan(const rt::Array<T>& a, int first, int last) {
  if (!a.dimensioned() || first > last || first < a.lbound() || last > a.ubound()) return nullptr;
  return &a(first);
}

template <class T>
T* ListSpan(rt::Array<T>& a, int first, int last) {
  if (!a.dimensioned() || first > last || first < a.lbound() || last > a.ubound()) return nullptr;
  return &a(first);
}

// Element i of a, or null when a has none.
template <class T>
const T* ListItem(const rt::Array<T>& a, int i) {
  return ListSpan(a, i, i);
}

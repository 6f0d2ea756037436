#pragma once
// Densities are kept as they show with "0.0#####": at most six decimals, rounded half away
// from zero on the value's 15-digit decimal form, read back as a number. This is that
// round trip in integer arithmetic, since every trial of every search takes it 21 times.
// Returns the double the text reads back as (NaN for no number); a single store of it
// gives what the text gives.
double R6(double x);

// The same through the text, for what the arithmetic does not cover.
double R6Text(double x);

// The same for "0.0####", five decimals: the monodisperse viscous term's round trip.
double R5(double x);
double R5Text(double x);

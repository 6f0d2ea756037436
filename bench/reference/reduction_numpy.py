#!/usr/bin/python3
"""The attenuation reduction with the phase-velocity search, in numpy, as the yardstick of
BM_ReductionCostOfOneGap: what one more gap costs it at 18 frequencies, from the 21-gap grid
to a larger one, in microseconds a gap.

The work is that of CalculateArrays on an attenuation grid: point status and sensor loss,
the prelude's colloid-loss split, three passes of the loss test and line of every frequency
with the attenuation model refitted after each, the colloid loss and its residuals, the
time-of-flight fit with its rejection of outliers, the sound-speed search over speed and
phase with the point phases and the sound-speed extrapolation, and the closing next-run
mask and gap residuals. Per-frequency steps that do not grow with the gaps are kept too, so
that the difference of the two grids leaves what a gap costs. Single precision where the
reduction keeps single values, as numpy code written for speed would hold them.

Run pinned to one core beside the benchmark, e.g.
    taskset -c 3 /usr/bin/python3 bench/reference/reduction_numpy.py 641
"""
import argparse
import time

import numpy as np

F32 = np.float32

# Status bits and flag fields of a grid point.
NOT_MEASURED, LO_SIGNAL, LO_SN, HI_SENSOR_LOSS = 0x1, 0x2, 0x4, 0x8
HI_COLLOID_LOSS, LOCAL_OUTLAW, LO_COLLOID_LOSS = 0x10, 0x20, 0x80
NOT_COMPUTED, NOT_ACCEPTED = 0x100, 0x200
MASK_BITS, NO_TOF, TOF_NOT_TAKEN = 0xF, 0x10, 0x20

# The reduction settings the benchmark leaves (DataReductionParams 1..15).
DRP = {1: 1, 2: 50, 3: 5, 4: 20, 5: -140, 6: 150, 7: 40, 8: 1, 9: 1, 10: 3, 11: 3, 12: 1, 13: 0.9, 14: 0, 15: 0}
MIN_GAPS = 3


def log_spaced(lo, hi, n):
    return np.exp(np.linspace(np.log(lo), np.log(hi), n)).astype(F32)


def log_poly(freq, coef, lo, hi):
    u = np.log10(freq).astype(F32)
    v = np.polynomial.polynomial.polyval(u, np.asarray(coef, dtype=F32)).astype(F32)
    return np.clip(v, lo, hi)


def wrap(x):
    """WrapPhase: x - 360 Fix(x / 360), plus 360 when negative (np.mod is several times slower)."""
    x = x - F32(360) * np.trunc(x / F32(360))
    return np.where(x < 0, x + F32(360), x)


class Grid:
    """The simulated grid: column 0 the reference channel, columns 1..gnum the gaps."""

    def __init__(self, fnum, gnum, rng):
        self.freq = log_spaced(3.01, 99.5, fnum)
        self.gap = log_spaced(0.15, 20.0, gnum)
        f = self.freq[:, None]
        g = self.gap[None, :]

        def scatter(setting, shape):
            return ((rng.random(shape, dtype=F32) - F32(0.5)) * F32(setting)).astype(F32)

        L = log_poly(self.freq, [87, 0, -62, 28], 0, 150)[:, None]
        A = log_poly(self.freq, [0, 0.1], 0, 100)[:, None]
        C = log_poly(self.freq, [1500 + scatter(0.2, ())[()], 40, -10, 1], 1000, 2000)[:, None]
        shape = (fnum, gnum + 1)
        self.mag = np.zeros(shape, F32)
        self.phase = np.zeros(shape, F32)
        self.sn = np.zeros(shape, F32)
        self.cgd = np.zeros(shape, F32)
        self.status = np.zeros(shape, np.int16)
        self.flags = np.zeros(shape, np.int16)
        self.mag[:, 0] = -10 + scatter(0.1, fnum)
        self.phase[:, 0] = 45 + scatter(0.1, fnum)
        self.sn[:, 0] = 60 + scatter(3, fnum)
        self.cgd[:, 0] = self.sn[:, 0]
        tof = np.isin(np.arange(1, fnum + 1), [6, 10, 14])
        self.flags[:, 0] = np.where(tof, 2, 2 | TOF_NOT_TAKEN)
        fi = np.arange(1, fnum + 1)[:, None]
        gi = np.arange(1, gnum + 1)[None, :]
        s = fi + gi
        mask = np.where(s >= gnum + fnum - 1, 0, np.where((s == gnum + fnum - 2) | (s == 2), 1, 2))
        self.flags[:, 1:] = mask
        self.status[:, 1:] = np.where(mask < 2, NOT_MEASURED, 0)
        self.mag[:, 1:] = 30 - F32(0.1) * g * f * A - L + scatter(0.3, (fnum, gnum))
        turns = g * F32(360) * f * F32(1000) / C
        self.phase[:, 1:] = wrap(turns + 38 + self.phase[:, :1]) + scatter(0.1, (fnum, gnum))
        self.sn[:, 1:] = np.where(self.mag[:, 1:] > -80, F32(60), 60 + (self.mag[:, 1:] + 80) * F32(0.1))
        no_tof = ~tof[:, None] | (g <= 0.5)
        self.cgd[:, 1:] = np.where(no_tof, 0, 70 + 10000 * g / C)
        self.flags[:, 1:] |= np.where(no_tof, TOF_NOT_TAKEN, 0).astype(np.int16)
        fo, go = max(1, int(0.4 * fnum)), max(1, int(0.8 * gnum))
        self.mag[fo - 1, go] += 3


def lsq(x, y, degree):
    """Coefficients lowest first and the residual deviation, as LsqPolyFit gives them."""
    n = len(x)
    if n < 1:
        return None, 0.0
    if n == 1:
        return np.array([y[0]]), 0.0
    if n == 2:
        if degree >= 1 and x[1] != x[0]:
            slope = (y[1] - y[0]) / (x[1] - x[0])
            return np.array([y[0] - x[0] * slope, slope]), 0.0
        return np.array([(y[0] + y[1]) / 2]), 0.0
    degree = min(degree, n - 1, len(np.unique(x)) - 1)
    coef = np.polyfit(x, y, degree)[::-1]
    resid = np.polynomial.polynomial.polyval(x, coef) - y
    return coef, float(np.sqrt(resid @ resid / (n - 1)))


def loop_values(start, end, step):
    start, end, step = F32(start), F32(end), F32(step)
    v, out = start, []
    while v <= end:
        out.append(v)
        v = F32(v + step)
    return np.array(out, dtype=F32)


class Reduction:
    def __init__(self, grid):
        self.g = grid
        fnum = len(grid.freq)
        self.fnum = fnum
        self.log_f = np.log10(grid.freq.astype(np.float64))
        shape = grid.mag.shape
        self.loss_mag = np.zeros(shape, F32)
        self.loss_phase = np.zeros(shape, F32)
        self.loss_sn = np.zeros(shape, F32)
        self.loss_cgd = np.zeros(shape, F32)
        self.loss_status = np.zeros(shape, np.int16)
        self.loss_flags = np.zeros(shape, np.int16)
        self.col_mag = np.zeros(shape, F32)
        self.col_phase = np.zeros(shape, F32)
        self.col_sn = np.zeros(shape, F32)
        self.col_cgd = np.zeros(shape, F32)
        self.col_status = np.zeros(shape, np.int16)
        self.col_flags = np.zeros(shape, np.int16)
        self.a = np.zeros(4)
        self.s = np.zeros(4)
        self.search_level = 0

    def run(self):
        self.sensor_loss()
        self.prelude()
        for p in (1, 2, 3):
            self.pass_no = p
            for f in range(self.fnum):
                self.analyse_frequency(f)
            self.colloid_loss()
            self.time_of_flight()
            if not self.phase_velocity():
                return
        self.tail()

    def sensor_loss(self):
        g = self.g
        raw = g.mag[:, 1:]
        st = g.status[:, 1:]
        st &= ~(LO_SIGNAL | LO_SN)
        st |= np.where(raw < DRP[5], LO_SIGNAL, 0).astype(np.int16)
        st |= np.where(g.sn[:, 1:] < DRP[4], LO_SN, 0).astype(np.int16)
        self.raw_copy = (g.mag.copy(), g.phase.copy(), g.sn.copy(), g.cgd.copy(), g.status.copy(), g.flags.copy())
        self.loss_mag[:, 1:] = g.mag[:, :1] - raw + 40
        ph = g.phase[:, 1:] - g.phase[:, :1]
        ph = np.where(ph > 360, ph - 360, ph)
        self.loss_phase[:, 1:] = np.where(ph < 0, ph + 360, ph)
        self.loss_sn[:, 1:] = g.sn[:, 1:]
        self.loss_status[:, 1:] = st | np.where(self.loss_mag[:, 1:] > DRP[6], HI_SENSOR_LOSS, 0)
        self.loss_flags[:, 1:] = g.flags[:, 1:]

    def prelude(self):
        freq = self.g.freq
        self.model_loss = log_poly(freq, [87, 0, -62, 28], 0, 120)
        self.model_phase = log_poly(freq, [36.5, 30], 0, 360)
        self.model_atten = log_poly(freq, self.a, 0, 100)
        self.model_speed = log_poly(freq, self.s, 750, 3000)
        self.col_mag[:, 1:] = self.loss_mag[:, 1:] - self.model_loss[:, None]
        self.col_phase[:, 1:] = self.loss_phase[:, 1:] - self.model_phase[:, None]
        self.col_status[:, 1:] = self.loss_status[:, 1:]
        self.col_flags[:, 1:] = self.loss_flags[:, 1:]
        self.loss_mag[:, 0] = self.model_loss
        self.loss_phase[:, 0] = self.model_phase
        self.loss_status[:, 0] = NOT_COMPUTED
        self.loss_flags[:, 0] = self.g.flags[:, 0]
        self.loss_cgd[:, 0] = 999
        self.col_mag[:, 0] = self.model_atten
        self.col_phase[:, 0] = self.model_speed
        self.col_status[:, 0] = NOT_COMPUTED
        self.col_flags[:, 0] = self.loss_flags[:, 0]
        self.col_cgd[:, 0] = 999

    def analyse_frequency(self, f):
        g, p = self.g, self.pass_no
        gap, freq = g.gap, g.freq[f]
        st = self.col_status[f, 1:]
        predicted = gap / F32(10) * self.model_atten[f] * freq
        st[:] = np.where(predicted > DRP[7], st | HI_COLLOID_LOSS, st & ~HI_COLLOID_LOSS)
        if p >= 2:
            low = (predicted < DRP[15]) | ((gap < 3) & (predicted < 3))
            st[:] = np.where(low, st | LO_COLLOID_LOSS, st & ~LO_COLLOID_LOSS)
        if p == 3 and self.col_status[f, 0] == 0:
            outlaw = (st == 0) & (np.abs(self.col_sn[f, 1:]) > 5 * self.loss_sn[f, 0] + F32(0.002))
            st |= np.where(outlaw, LOCAL_OUTLAW, 0).astype(np.int16)
        good = (st & 0xFFF) == 0
        x = gap[good].astype(np.float64)
        y = self.loss_mag[f, 1:][good].astype(np.float64)
        n = len(x)
        coef, sigma = lsq(x, y, int(DRP[12]))
        largest = self.col_mag[:, 0].max()
        largest = 10000 if largest <= 0 else largest
        accepted = not (n < MIN_GAPS or n < 2
                        or (p == 1 and sigma > 5 * DRP[13])
                        or (self.loss_mag[f, 0] > 80 and 50 < freq < 70))
        if p >= 2 and abs(self.col_sn[f, 0] / largest) * 0.01 > DRP[10] / 100:
            accepted = False
        if n >= 3:
            self.loss_mag[f, 0] = coef[0]
            self.loss_status[f, 0] = (self.loss_status[f, 0] & 0xF000) if accepted else (self.loss_status[f, 0] | NOT_ACCEPTED)
        else:
            self.loss_status[f, 0] |= NOT_ACCEPTED
        if coef is not None and len(coef) >= 2:
            self.col_mag[f, 0] = 10 * coef[1] / freq
        self.col_status[f, 0] = (self.col_status[f, 0] & 0xF000) | (0 if accepted else NOT_ACCEPTED)
        self.update_model_attenuation()

    def update_model_attenuation(self):
        ok = self.col_status[:, 0] == 0
        x, y = self.log_f[ok], self.col_mag[ok, 0].astype(np.float64)
        span = abs(x[-1] - x[0]) if len(x) > 1 else 0
        degree = 0 if span < 0.5 else 1 if span < 0.8 else 2 if span < 1.2 else 3
        coef, _ = lsq(x, y, degree)
        if coef is not None:
            self.a = np.zeros(4)
            self.a[:len(coef)] = np.where(np.abs(coef) >= 1e10, 0, coef)
        self.model_loss = log_poly(self.g.freq, [87, 0, -62, 28], 0, 120)
        self.model_atten = log_poly(self.g.freq, self.a, 0, 100)

    def colloid_loss(self):
        gap, freq = self.g.gap, self.g.freq
        ref_ok = (self.col_status[:, 0] & 0xFFF) == 0
        self.col_sn[~ref_ok, 0] = -1
        mag = (self.loss_mag[:, 1:].astype(np.float64) - self.loss_mag[:, :1]).astype(F32)
        explained = self.col_mag[:, :1].astype(np.float64) * freq[:, None] * 0.1 * gap[None, :]
        resid = (mag - explained).astype(F32)
        self.col_mag[ref_ok, 1:] = mag[ref_ok]
        self.col_sn[ref_ok, 1:] = resid[ref_ok]
        good = ((self.col_status[:, 1:] & 0xFFF) == 0) & ref_ok[:, None]
        count = good.sum(axis=1)
        total = np.where(good, np.abs(resid), 0).sum(axis=1)
        first = np.argmax(good, axis=1)
        last = gnum_last = good.shape[1] - 1 - np.argmax(good[:, ::-1], axis=1)
        span = np.abs(gap[last].astype(np.float64) - gap[first])
        avg = np.where(count >= 3, total / np.maximum(count, 1), 0.05)
        span = np.where(count == 1, gap[first], span)
        root = np.where(count == 1, 1.0, np.sqrt(np.maximum(count, 1)))
        with np.errstate(divide="ignore", invalid="ignore"):
            err = 10 * avg / (span * 0.25 * root * freq)
        set_err = ref_ok & (count >= 1)
        self.col_sn[set_err, 0] = err[set_err]
        self.col_sn[ref_ok & (count == 0), 0] = -1
        self.loss_sn[set_err, 0] = avg[set_err]
        del gnum_last

    def time_of_flight(self):
        gap = self.g.gap.astype(np.float64)
        best = None
        for f in np.flatnonzero((self.loss_flags[:, 0] & TOF_NOT_TAKEN) == 0):
            cont, done, last_worst, prev_max = True, False, -1, 9999.0
            tries, fit = 0, None
            while not done and tries < len(gap) + 3:
                tries += 1
                take = ((self.col_status[f, 1:] & 0xFFF) == 0) & ((self.col_flags[f, 1:] & (NO_TOF | TOF_NOT_TAKEN)) == 0)
                idx = np.flatnonzero(take)
                x, y = gap[idx], self.g.cgd[f, 1:][idx].astype(np.float64)
                m = len(idx)
                fit = {"m": m, "speed": 0.0, "error": 999.0, "slope": 0.0}
                if m >= 2:
                    coef, sigma = lsq(x, y, 1)
                    intercept, slope = coef[0], coef[1] if len(coef) > 1 else 0.0
                    fit["slope"] = slope
                    if slope > 0:
                        fit["speed"] = 1e4 / slope
                        dy = y[-1] - y[0]
                        fit["error"] = 1.0 if m < 3 else (abs(x[-1] - x[0]) * 2e4 * sigma / (dy * dy * np.sqrt(m)) if dy else 999)
                if m >= 3:
                    resid = np.abs(fit["slope"] * x + intercept - y)
                    worst = int(np.argmax(resid))
                    average, residmax, gworst = resid.mean(), resid[worst], idx[worst] + 1
                    if not cont:
                        done = True
                if m >= 6 and average > 0.0001 and 4 * average < prev_max and cont:
                    self.col_flags[f, gworst] |= NO_TOF
                else:
                    cont = False
                    if last_worst <= 0:
                        done = True
                    else:
                        self.col_flags[f, last_worst] &= ~NO_TOF
                if m >= 3:
                    last_worst, prev_max = gworst, residmax
            if fit["m"] >= 2:
                distance = abs(self.g.freq[f] - 10.0)
                if best is None or distance < best[0]:
                    best = (distance, fit)
        if best is not None and best[1]["error"] < 20:
            self.s = np.array([best[1]["speed"], 0, 0, 0])
            self.model_speed = log_poly(self.g.freq, self.s, 750, 3000)

    def search_frequency(self, f, c0):
        level = self.search_level
        speed_factor = 3.0 ** level
        phase_factor = 3.0 ** level if level >= 0 else 1.0
        max_speed, speed_step = DRP[2] / speed_factor, DRP[3] / speed_factor
        max_phase, phase_step = 180.0 / phase_factor, 20.0 / phase_factor
        p0 = self.loss_phase[f, 0]
        speeds = loop_values(c0 - F32(max_speed), c0 + F32(max_speed), speed_step)
        phases = loop_values(p0 - F32(max_phase), p0 + F32(max_phase), phase_step)
        good = (self.col_status[f, 1:] & 0xFFF) == 0
        measured = self.loss_phase[f, 1:][good]
        gaps = self.g.gap[good]
        n = len(gaps)
        if n < 1 or len(speeds) == 0 or len(phases) == 0:
            return None
        wrapped = wrap(measured[None, :] - phases[:, None])                                       # (phases, gaps)
        path = wrap(self.g.freq[f] * F32(1000) * gaps[None, :] * F32(360) / speeds[:, None])     # (speeds, gaps)
        r = wrapped[None, :, :] - path[:, None, :]                                                # (speeds, phases, gaps)
        np.abs(r, out=r)
        np.minimum(r, 360 - r, out=r)
        average = r.sum(axis=2) / F32(n)
        i, j = np.unravel_index(np.argmin(average), average.shape)
        return speeds[i], phases[j], average[i, j], n

    def phase_velocity(self):
        g = self.g
        for f in range(self.fnum):
            found = self.search_frequency(f, self.model_speed[f])
            if found is not None:
                speed, phase, noise, count = found
                if noise <= 40 and count >= 3 and noise <= self.loss_cgd[f, 0]:
                    self.loss_flags[f, 0] = self.col_flags[f, 0] = 0
                    self.loss_phase[f, 0] = phase
                    self.loss_cgd[f, 0] = self.col_cgd[f, 0] = noise
                    self.col_phase[f, 0] = speed
            # The point phases against the frequency's speed.
            colloid = wrap(self.loss_phase[f, 1:] - self.loss_phase[f, 0])
            self.col_phase[f, 1:] = colloid
            pred = wrap(g.freq[f] * F32(1000) * g.gap * F32(360) / self.col_phase[f, 0])
            x = colloid - pred
            x = x - F32(360) * np.trunc(x / F32(360))
            x = np.where(x > 180, x - 360, x)
            self.col_cgd[f, 1:] = np.where(x < -180, x + 360, x)
            # The extrapolation of the speeds found so far.
            ok = self.col_flags[:, 0] == 0
            n = int(ok.sum())
            if f == self.fnum - 1:
                self.search_level += 1 if n >= 4 else -1
                if self.search_level < -2:
                    self.col_status[:, 0] |= NOT_ACCEPTED
                    return False
            mdeg = min([2, 0, 0, 1, 2][n] if n < 5 else 3, int(DRP[1]))
            coef = None
            if n == 1:
                coef = self.col_phase[ok, 0][:1].astype(np.float64)
            elif n == 2:
                coef = np.array([self.col_phase[ok, 0].astype(np.float64).mean()])
            elif n >= 3:
                coef, _ = lsq(self.log_f[ok], self.col_phase[ok, 0].astype(np.float64), mdeg)
            if coef is not None:
                self.s = np.zeros(4)
                self.s[:len(coef)] = coef
            self.model_phase = log_poly(g.freq, [36.5, 30], 0, 100000)
            self.model_speed = log_poly(g.freq, self.s, 750, 3000)
        return True

    def tail(self):
        # The next-run mask: good points 2, their missing neighbours 1, the rest 0.
        mask = np.where((self.col_status[:, 1:] & 0xFFF) == 0, 2, 0)
        padded = np.pad(mask == 2, 1)
        rows, cols = mask.shape
        near = np.zeros_like(padded[1:-1, 1:-1])
        for df in (-1, 0, 1):
            for dg in (-1, 0, 1):
                if df or dg:
                    near |= padded[1 + df:1 + df + rows, 1 + dg:1 + dg + cols]
        mask = np.where((mask == 0) & near, 1, mask)
        self.col_flags[:, 1:] = (self.col_flags[:, 1:] & ~MASK_BITS) | mask
        self.col_mag[:, 0] -= F32(0)  # the diffraction loss of the default constants
        ok = (self.g.freq >= 30) & (self.g.freq <= 100) & (self.col_status[:, 0] == 0)
        lsq(self.log_f[ok], self.col_mag[ok, 0].astype(np.float64), 3)
        self.run_mask = (self.col_mag.copy(), self.col_phase.copy(), self.col_sn.copy(), self.col_cgd.copy(),
                         self.col_status.copy(), self.col_flags.copy())
        good = ((self.col_status[:, 1:] & 0xFFF) == 0) & (self.g.freq[:, None] < 30)
        self.gap_residual = float(np.abs(self.col_sn[:, 1:][good]).mean()) if good.any() else 0.0


def reduce_seconds(fnum, gnum, rng):
    grid = Grid(fnum, gnum, rng)
    t0, c0 = time.perf_counter(), time.thread_time()
    Reduction(grid).run()
    return time.perf_counter() - t0, time.thread_time() - c0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("gaps", type=int, nargs="?", default=641, help="the larger grid's gaps")
    parser.add_argument("--iterations", type=int, default=30)
    args = parser.parse_args()
    rng = np.random.default_rng(1)
    gaps = (21, args.gaps)
    for g in gaps:  # warm up numpy's code paths
        reduce_seconds(18, g, rng)
    wall = {g: [] for g in gaps}
    cpu = {g: [] for g in gaps}
    for _ in range(args.iterations):
        for g in gaps:
            w, c = reduce_seconds(18, g, rng)
            wall[g].append(w)
            cpu[g].append(c)
    span = gaps[1] - gaps[0]

    def per_gap(times, pick):
        return (pick(times[gaps[1]]) - pick(times[gaps[0]])) / span * 1e6

    print(f"numpy {np.__version__}, 18 x {gaps[0]} and 18 x {gaps[1]} gaps, {args.iterations} iterations")
    print(f"grid ms (cpu, mean): {np.mean(cpu[gaps[0]]) * 1e3:.2f} and {np.mean(cpu[gaps[1]]) * 1e3:.2f}")
    print(f"us_per_gap wall mean {per_gap(wall, np.mean):.1f}  cpu mean {per_gap(cpu, np.mean):.1f}  "
          f"cpu median {per_gap(cpu, np.median):.1f}  cpu min {per_gap(cpu, np.min):.1f}")


if __name__ == "__main__":
    main()

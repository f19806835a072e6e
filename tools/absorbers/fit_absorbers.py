#!/usr/bin/env python3
"""Fit the shielding materials' attenuation polynomials from the Elam photon data.

Reads ElamDB12.txt (Elam, Ravel and Sieber, version 1.2, as shipped with LLNL's radsim data,
MIT licence) and writes, for each element, the coefficients of ln(mu/rho) as a polynomial in
L = ln(E / 1000 keV): degree 12 at and above the material's edge, a cubic between its lower
limit and the edge.  Elam's table stops at 1 MeV; above that the data are extended by this rule:

  * incoherent scattering: Klein-Nishina per electron times Z electrons per atom;
  * coherent scattering: straight log-log continuation of the last two points of the table;
  * photo-absorption: a / E + b / E^3.5 through the last two points of the table (the effect
    falls as E^-3.5 well below the electron rest energy and as 1/E far above it; a straight
    log-log line would keep the steep fall and lose a tenth of lead's attenuation at 3 MeV);
  * pair production (above 1022 keV): the near-threshold nuclear-field cross-section
    (Maximon's series in k = E / m c^2), plus the same for the electron field scaled by 1/Z
    as a rough triplet term.

Usage:  fit_absorbers.py ElamDB12.txt [--check]
--check also refits Fe and Pb and compares them with the table rows the program was given,
and prints the largest deviation of every fit from its source points.
"""
import math
import sys

AVOGADRO = 6.02214076e23
RE2 = (2.8179403262e-13) ** 2  # cm^2
ALPHA = 1 / 137.035999
MEC2 = 511.0  # keV

# name, Elam symbol, lower limit keV, edge keV (0 = none), fit range top keV
MATERIALS = [
    ("Al", "Al", 20.0, 0.0),
    ("Be", "Be", 20.0, 0.0),
    ("Bi", "Bi", 20.0, 90.5),
    ("C", "C", 20.0, 0.0),
    ("Cd", "Cd", 20.0, 26.7),
    ("Cu", "Cu", 20.0, 0.0),
    ("Fe", "Fe", 20.0, 0.0),
    ("Pb", "Pb", 20.0, 88.0),
    ("Pu", "Pu", 23.1, 122.0),
    ("Sn", "Sn", 20.0, 29.2),
    ("U", "U", 21.76, 116.0),
    ("W", "W", 20.0, 69.5),
]
TOP_KEV = 3000.0

GIVEN = {
    "Fe": ([-2.816796629, -0.501723909, 0.003254426, 0.025527468, 0.006529176, -0.003174083,
            0.006723853, -0.001742898, -0.001228698, 0.000273452, 9.68e-05, -1.15e-05, -3.15e-06], None),
    "Pb": ([-2.648278267, -0.909965002, 0.401601412, 0.025206945, 0.022485529, -0.05174788,
            -0.00638907, 0.018040553, -0.00094379, -0.002611887, 0.000371168, 0.000138993, -2.76e-05],
           [-3.801817754, -0.87003333, 0.522642638, 0.052479592]),
}


def read_elam(path):
    elements = {}
    current = None
    section = None
    with open(path) as f:
        for line in f:
            if line.startswith("//"):
                continue
            parts = line.split()
            if not parts:
                continue
            key = parts[0]
            if key == "Element":
                current = {"Z": int(parts[2]), "A": float(parts[3]), "photo": [], "scatter": []}
                elements[parts[1]] = current
                section = None
            elif key in ("Photo", "Scatter"):
                section = key
            elif key in ("EndElement", "End", "Edge", "Lines", "CK", "CKtotal"):
                section = None
            elif section == "Photo":
                current["photo"].append((float(parts[0]), float(parts[1])))
            elif section == "Scatter":
                current["scatter"].append((float(parts[0]), float(parts[1]), float(parts[3])))
    return elements


def klein_nishina(kev):
    k = kev / MEC2
    l = math.log(1 + 2 * k)
    return 2 * math.pi * RE2 * ((1 + k) / k**2 * (2 * (1 + k) / (1 + 2 * k) - l / k) + l / (2 * k)
                                - (1 + 3 * k) / (1 + 2 * k) ** 2)


def pair_nuclear(kev, z):
    k = kev / MEC2
    if k <= 2:
        return 0.0
    eps = (2 * k - 4) / (2 + k + 2 * math.sqrt(2 * k))
    series = 1 + eps / 2 + 23 * eps**2 / 40 + 11 * eps**3 / 60 + 29 * eps**4 / 960
    return ALPHA * RE2 * z * z * (2 * math.pi / 3) * ((k - 2) / k) ** 3 * series


def loglog(points, ln_ev):
    (x0, y0), (x1, y1) = points[-2], points[-1]
    return y1 + (y1 - y0) / (x1 - x0) * (ln_ev - x1)


def photo_extension(points, ln_ev):
    (x0, y0), (x1, y1) = points[-2], points[-1]
    e0, e1, e = math.exp(x0 - x1), 1.0, math.exp(ln_ev - x1)
    # a / e + b / e^3.5 through (e0, exp y0) and (e1, exp y1).
    det = 1 / e0 * 1 / e1**3.5 - 1 / e0**3.5 * 1 / e1
    a = (math.exp(y0) / e1**3.5 - math.exp(y1) / e0**3.5) / det
    b = (math.exp(y1) / e0 - math.exp(y0) / e1) / det
    if a <= 0 or b < 0:
        return math.exp(loglog(points, ln_ev))
    return a / e + b / e**3.5


def pieces_of(points):
    """The table split at its edges (an edge energy is listed twice: below, then above)."""
    out, cur = [], []
    for p in points:
        if cur and abs(p[0] - cur[-1][0]) < 1e-6:
            out.append(cur)
            cur = []
        cur.append(p)
    out.append(cur)
    return out


def interpolate(pieces, x, below):
    """Log-log interpolation at ln(eV) x, on the lower side of an edge when `below`."""
    inside = [p for p in pieces if p[0][0] <= x <= p[-1][0]]
    piece = inside[-1]  # samples never sit on an edge, so this is the side asked for
    for (x0, y0), (x1, y1) in zip(piece, piece[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return piece[-1][1]


def total_ln(el, kev, below):
    ln_ev = math.log(1000 * kev)
    photo = el["photo"]
    coh = [(e, c) for e, c, _ in el["scatter"]]
    inc = [(e, i) for e, _, i in el["scatter"]]
    if ln_ev <= min(photo[-1][0], coh[-1][0]):
        return math.log(math.exp(interpolate(pieces_of(photo), ln_ev, below))
                        + math.exp(interpolate([coh], ln_ev, below))
                        + math.exp(interpolate([inc], ln_ev, below)))
    per_atom = AVOGADRO / el["A"]
    return math.log(photo_extension(photo, ln_ev) + math.exp(loglog(coh, ln_ev))
                    + (klein_nishina(kev) * el["Z"] + pair_nuclear(kev, el["Z"])
                       + pair_nuclear(kev, 1) * el["Z"]) * per_atom)


def samples(el, lo_kev, hi_kev, below, step=0.02):
    """(L, ln mu/rho) at even steps of L from lo_kev to hi_kev (both included)."""
    l0, l1 = math.log(lo_kev / 1000), math.log(hi_kev / 1000)
    n = max(8, int((l1 - l0) / step))
    out = []
    for i in range(n + 1):
        l = l0 + (l1 - l0) * i / n
        out.append((l, total_ln(el, 1000 * math.exp(l), below)))
    return out


def elam_edge(el, near_kev):
    for (x0, _), (x1, _) in zip(el["photo"], el["photo"][1:]):
        if abs(x1 - x0) < 1e-6 and abs(math.exp(x0) / 1000 - near_kev) / near_kev < 0.05:
            return math.exp(x0) / 1000
    return near_kev


def lstsq_poly(points, degree):
    """Least squares by Householder QR on column-scaled powers of L (the normal equations lose
    too many digits at degree 12)."""
    m, n = len(points), degree + 1
    a = [[x**j for j in range(n)] for x, _ in points]
    b = [y for _, y in points]
    scale = [math.sqrt(sum(a[i][j] ** 2 for i in range(m))) or 1.0 for j in range(n)]
    for i in range(m):
        for j in range(n):
            a[i][j] /= scale[j]
    for j in range(n):
        norm = math.sqrt(sum(a[i][j] ** 2 for i in range(j, m)))
        alpha = -norm if a[j][j] >= 0 else norm
        v = [0.0] * m
        v[j] = a[j][j] - alpha
        for i in range(j + 1, m):
            v[i] = a[i][j]
        vv = sum(x * x for x in v[j:])
        if vv == 0:
            continue
        for k in range(j, n):
            s = 2 * sum(v[i] * a[i][k] for i in range(j, m)) / vv
            for i in range(j, m):
                a[i][k] -= s * v[i]
        s = 2 * sum(v[i] * b[i] for i in range(j, m)) / vv
        for i in range(j, m):
            b[i] -= s * v[i]
    x = [0.0] * n
    for j in range(n - 1, -1, -1):
        x[j] = (b[j] - sum(a[j][k] * x[k] for k in range(j + 1, n))) / a[j][j]
    return [x[j] / scale[j] for j in range(n)]


def poly(c, l):
    return sum(cj * l**j for j, cj in enumerate(c))


def fit(el, lower, edge):
    # The program switches at its own edge figure; the data at Elam's.  Each side is fitted only
    # where both agree it applies.
    true_edge = elam_edge(el, edge) if edge else 0.0
    main_pts = samples(el, max(edge, true_edge, lower) * 1.0001, TOP_KEV, below=False)
    main = lstsq_poly(main_pts, 12)
    low, low_pts = None, []
    if edge:
        low_pts = samples(el, lower * 1.001, min(edge, true_edge) * 0.9999, below=True)
        low = lstsq_poly(low_pts, 3)
    return main, low, main_pts, low_pts


def worst(c, pts):
    return max(abs(math.exp(poly(c, l) - y) - 1) for l, y in pts)


def main(argv):
    elements = read_elam(argv[1])
    check = "--check" in argv
    for name, symbol, lower, edge in MATERIALS:
        main_c, low_c, main_pts, low_pts = fit(elements[symbol], lower, edge)
        if check:
            text = f"{name}: worst deviation from source {100 * worst(main_c, main_pts):.2f} %"
            if low_c:
                text += f", below the edge {100 * worst(low_c, low_pts):.2f} %"
            if name in GIVEN:
                given_main, given_low = GIVEN[name]
                dev = max(abs(math.exp(poly(main_c, l) - poly(given_main, l)) - 1)
                          for l, _ in main_pts)
                text += f"; against the given row {100 * dev:.2f} %"
                dev30 = max(abs(math.exp(poly(main_c, l) - poly(given_main, l)) - 1)
                            for l, _ in main_pts if l >= math.log(0.03))
                text += f" ({100 * dev30:.2f} % from 30 keV)"
                if given_low:
                    dev = max(abs(math.exp(poly(low_c, l) - poly(given_low, l)) - 1) for l, _ in low_pts)
                    text += f", below the edge {100 * dev:.2f} %"
            print(text)
            continue
        low_text = ", ".join(f"{v:.9g}" for v in (low_c or [0, 0, 0, 0]))
        main_text = ", ".join(f"{v:.9g}" for v in main_c)
        print(f'  // {name}\n  {{{{{low_text}}}}}, {{{{{main_text}}}}},')


if __name__ == "__main__":
    main(sys.argv)

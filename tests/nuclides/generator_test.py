#!/usr/bin/env python3
"""Self-test of tools/nucdata/generate on the tiny data folder of tests/fixtures/nucdata/.

Usage: generator_test.py <repository root>
"""
import contextlib
import io
import os
import shutil
import sys
import tempfile
import unittest
from importlib.machinery import SourceFileLoader

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
FIXTURE = os.path.join(ROOT, "tests", "fixtures", "nucdata")
gen = SourceFileLoader("generate", os.path.join(ROOT, "tools", "nucdata", "generate")).load_module()


def rows(path):
    with open(path, encoding="ascii") as f:
        lines = [ln.rstrip("\n").split("\t") for ln in f if not ln.startswith("#")]
    return lines[1:]


class GeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp()
        shutil.copytree(os.path.join(FIXTURE, "hand"), os.path.join(cls.out, "hand"))
        text = io.StringIO()
        with contextlib.redirect_stdout(text):
            cls.status = gen.main(["generate", FIXTURE, "--out", cls.out])
        cls.report = text.getvalue()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_reads_doubly_encoded_emission_files(self):
        em = gen.Data(FIXTURE).emissions("Ba-137m")
        self.assertEqual(em["gamma"], [[0.661657, 0.8974]])

    def test_folds_the_short_lived_daughter_into_its_parent(self):
        lines = {(r[0], r[1]): r for r in rows(os.path.join(self.out, "lines.tsv"))}
        row = lines[("Cs-137", "661.657")]
        self.assertAlmostEqual(float(row[2]), 0.944 * 0.8974, places=4)  # about 0.847 per decay
        self.assertEqual(row[3:5], ["Ba-137m", "D"])
        self.assertEqual(lines[("Cs-137", "32.194")][5], "Ba X-Ray")
        # the 4.5 keV X-ray is below the kept range and the 283.5 keV line below the kept yield
        self.assertNotIn(("Cs-137", "4.5"), lines)
        self.assertNotIn(("Cs-137", "283.5"), lines)

    def test_turns_a_capture_record_into_photons_per_capture(self):
        self.assertEqual(gen.egaf_lines(FIXTURE, "*_1H_ng_*"), [(2223.248, 0.1663 / 0.3326)])
        table = rows(os.path.join(self.out, "gamma_table.tsv"))
        self.assertIn(["H(n,g)", "2223.25", "0.5"], table)

    def test_gamma_table_block_takes_its_extremes_and_reports_a_shortfall(self):
        self.assertEqual(self.status, 0)
        block = [r for r in rows(os.path.join(self.out, "gamma_table.tsv")) if r[0] == "Cs-137"]
        self.assertEqual([r[1] for r in block], ["661.657", "283.5", "32.194", "31.817"])
        self.assertIn("gamma table Cs-137: shortfall of 1 lines", self.report)

    def test_records_carry_half_life_categories_and_a_placeholder_free_line_list(self):
        recs = {r[0]: r for r in rows(os.path.join(self.out, "records.tsv"))}
        self.assertEqual(recs["Cs-137"][1:4], ["8", "30.17 yrs", "   E"])
        self.assertEqual(recs["H(n,g)"][1], "16")

    def test_documents_list_elements_beta_energies_and_fission_lines(self):
        with open(os.path.join(self.out, "docs", "FissionProductData.RTF"), encoding="ascii") as f:
            text = f.read()
        self.assertTrue(text.startswith("{\\rtf1"))
        # mean of the two branches weighted by their share, and the spectrum's end point
        self.assertIn("Cs-137    30.17 yrs                 188.4           514.0", text)
        self.assertIn("661.657 (0.847)", text)
        with open(os.path.join(self.out, "docs", "ElementNames.RTF"), encoding="ascii") as f:
            self.assertIn("56   Ba      Barium\\par", f.read())

    def test_half_life_texts_use_the_units_the_pages_parse(self):
        cases = [(952000000.0, "30.17 yrs"), (86400.0 * 3, "3 days"), (7200.0, "2 hrs"), (153.0, "2.55 min"),
                 (0.5, "0.5 sec"), (float("inf"), "NA"), (None, "NA")]
        for seconds, text in cases:
            self.assertEqual(gen.half_life_text(seconds), text)

    def test_lines_closer_than_a_detector_resolution_show_as_one_multiple_line(self):
        lines = [(238.6, 1.0, "Pb-212", "D", "Beta- "), (241.0, 0.1, "Ra-224", "D", "Alpha "),
                 (583.2, 0.5, "Tl-208", "D", "Beta- "), (609.3, 0.3, "Bi-214", "C", "Beta- "),
                 (1460.8, 0.05, "K-40", "M", "EC+B+ ")]
        shown = {(e, label): (strength, mask) for e, strength, mask, _, label in gen.lib1_lines(lines, "NORM")}
        cases = [((238.6, "239 keV"), (4, 1)),    # separated only at high resolution
                 ((241.0, "241 keV"), (3, 1)),
                 ((583.2, "583 keV"), (4, 3)),    # separated at high and medium resolution
                 ((609.3, "609 keV"), (1, 3)),    # companion line
                 ((1460.8, "1461 keV"), (2, 7)),
                 ((238.818, "Multiple"), (4, 6)),  # one line for medium and low resolution
                 ((592.987, "Multiple"), (4, 4))]  # one line for low resolution only
        for key, expected in cases:
            self.assertEqual(shown.get(key), expected, key)
        self.assertEqual(len(shown), len(cases))

    def test_key_lines_lie_at_or_above_each_columns_lowest_energy(self):
        # An X-ray of 14 keV stronger than the gamma line at 60 keV: a key line only in the
        # column whose finder keeps peaks that low.
        codes = gen.id_codes([(13.9, 0.4, True), (59.5, 0.36, False)])
        lowest = gen.LOWEST_KEY_LINE_KEV
        for col in range(4):
            for (e, _, _), code in zip([(13.9, 0, 0), (59.5, 0, 0)], codes):
                key = code[2 * col] in "MA"
                self.assertEqual(key, e >= lowest[col], (col, e, code))

    def test_material_without_a_key_line_keys_its_strongest_gamma_lines(self):
        # Lines of a few in a million decays: material keys its two gamma lines in every column
        # (never the X-ray), a source of another element keys none.
        lines = [(13.96, 6.2e-06, True), (59.54, 8.5e-06, False), (101.6, 6.3e-06, True), (208.0, 5.2e-06, False)]
        material = gen.id_codes(lines, material=True)
        other = gen.id_codes(lines)
        for col in range(4):
            self.assertEqual([c[2 * col] for c in material], ["*", "M", "*", "M"], col)
            self.assertEqual([c[2 * col] for c in other], ["*"] * 4, col)
        # Below the material floor nothing is a key line either.
        self.assertEqual(gen.id_codes([(129.3, 5e-07, False)], material=True), ["*0*0*0*0"])

    def test_plutonium_keys_two_separate_lines_or_none(self):
        # Pu-239's lines: U X-rays, then alpha-decay gammas of 1e-4 to 1e-5 per decay.  In every
        # column either no key line or at least two "M" lines, so no single peak (a side peak
        # beside a 140 keV line at 129 keV, an X-ray at 20 keV) names plutonium; Am-241 is
        # untouched by the rule.
        def lines_of(name, table):
            return [(e, y, name, "M", "U X-Ray" if x else "Alpha ") for e, y, x in table]
        pu = [(13.627, 0.01603, True), (17.307, 0.015856, True), (20.266, 0.003591, True),
              (38.661, 1.044e-4, False), (51.624, 2.722e-4, False), (129.296, 6.31e-5, False),
              (375.054, 1.554e-5, False), (413.713, 1.466e-5, False)]
        one = [(20.266, 0.0089, True), (99.853, 7.35e-5, False)]
        # Pu-240: two U L X-rays 0.66 keV apart (one HPGe peak), then its weak gamma lines.
        xrays = [(20.266, 0.0084, True), (20.932, 0.0016, True), (45.244, 4.5e-4, False), (104.234, 7.08e-5, False)]
        am = [(26.3, 0.0231, False), (59.541, 0.359, False)]
        by_record = {"Pu-239": lines_of("Pu-239", pu), "Pu-238": lines_of("Pu-238", one),
                     "Pu-240": lines_of("Pu-240", xrays), "Am-241": lines_of("Am-241", am)}
        nuclides = [{"name": n, "categories": "SNM"} for n in by_record]
        _, rows_out = gen.build_lib3(nuclides, by_record, [])
        for name in by_record:
            codes = [r[4] for r in rows_out if r[0] == name]
            for col in range(4):
                letters = [c[2 * col] for c in codes]
                if name == "Am-241":
                    self.assertIn("M", letters, (name, col))
                    continue
                self.assertTrue(letters.count("M") >= 2 or not set(letters) & {"M", "A"}, (name, col, letters))
                # A plutonium entry's key lines hold a gamma line of its own, not X-rays alone.
                table = {"Pu-239": pu, "Pu-238": one, "Pu-240": xrays}[name]
                keyed = [x for (e, y, x), letter in zip(sorted(table), letters) if letter in "MA"]
                self.assertTrue(not keyed or False in keyed, (name, col, letters))
        pu_codes = {float(r[1]): r[4] for r in rows_out if r[0] == "Pu-239"}
        # On a scintillator the two strongest gamma lines the finder hands over must both be
        # found: a peak at 129.3 keV alone names nothing.
        self.assertEqual([e for e, c in sorted(pu_codes.items()) if c[2] == "M"], [38.661, 51.624])
        self.assertEqual(pu_codes[129.296][2], "A")


if __name__ == "__main__":
    unittest.main()

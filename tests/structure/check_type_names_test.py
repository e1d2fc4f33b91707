"""The type-name check against small trees made for each case: what it must report
and what it must let through."""
import importlib.util
import os
import tempfile
import unittest

SOURCE_DIR = os.environ.get("VENDRIX_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
spec = importlib.util.spec_from_file_location("check_type_names",
                                              os.path.join(SOURCE_DIR, "scripts", "check-type-names.py"))
check_type_names = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_type_names)


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return check_type_names.check(root)


# The pair that made one folder's std::vector<CompareRow> destroy the other's rows.
ROWS_OF_CONTROLS = "struct CompareRow {\n    CCmdNameXmlInfo* item = nullptr;\n    wxString command;\n};\n"
ROWS_OF_BATCH = "#include <vector>\n\nstruct CompareRow {\n    wxString caption;\n    std::vector<wxString> values;\n};\n"


class TypeNameCheck(unittest.TestCase):
    def test_reports_a_name_defined_in_two_files(self):
        cases = [
            ("two structs", ROWS_OF_CONTROLS, ROWS_OF_BATCH, "CompareRow"),
            ("class and struct", "class Entry : public Base<int> {};\n", "struct Entry { int id; };\n", "Entry"),
            ("same namespace", "namespace sim { struct Packet {}; }\n", "namespace sim {\nclass Packet final {};\n}\n",
             "sim::Packet"),
            ("nested namespaces", "namespace a::b { enum class Mode : int { On }; }\n",
             "namespace a { namespace b { enum class Mode { Off }; } }\n", "a::b::Mode"),
            ('extern "C" block', 'extern "C" {\nstruct qx_record { int n; };\n}\n', "struct qx_record { long n; };\n",
             "qx_record"),
        ]
        for label, first, second, name in cases:
            with self.subTest(label):
                problems = run({"controls/model/A.h": first, "batch/B.h": second})
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(f"type {name} is also defined at", problems[0])
                self.assertTrue(problems[0].startswith("batch/B.h:"), problems[0])

    def test_lets_through_names_that_are_a_files_own_or_only_declared(self):
        cases = [
            ("anonymous namespace", "namespace {\nstruct JsonDeleter {};\n}\n"),
            ("inside a function", "void f() {\n    struct Local {};\n}\n"),
            ("nested in a class", "class Outer {\n    struct CompareRow {};\n};\n"),
            ("member defined out of line", "struct CInetFile::CompareRow {\n    int n;\n};\n"),
            ("declaration only", "struct CompareRow;\nclass CompareRow;\n"),
            ("other namespace", "namespace batch { struct CompareRow {}; }\n"),
            ("in a comment or string", '// struct CompareRow {};\nconst char* s = "struct CompareRow {}";\n'),
            ("template parameter", "template <class CompareRow> struct Holder {};\n"),
        ]
        for label, text in cases:
            with self.subTest(label):
                self.assertEqual(run({"controls/model/A.h": ROWS_OF_CONTROLS, "batch/B.cpp": text}), [])

    def test_one_file_may_define_a_name_twice(self):
        # Alternatives under #if, or a header's definition and its own forward uses.
        text = "#if defined(A)\nstruct Mode { int a; };\n#else\nstruct Mode { long a; };\n#endif\n"
        self.assertEqual(run({"shell/Mode.h": text}), [])


if __name__ == "__main__":
    unittest.main()

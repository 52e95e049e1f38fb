"""Reads a workbook with openpyxl, a reader that did not write it, and prints what
each cell holds as JSON: its type and value, the column widths, and how many formula
elements the sheets' XML carries."""
import json
import sys
import zipfile

import openpyxl


def main(path):
    sheet = openpyxl.load_workbook(path).worksheets[0]
    rows = [[{"type": cell.data_type, "value": cell.value} for cell in row] for row in sheet.iter_rows()]
    widths = {key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth}
    with zipfile.ZipFile(path) as archive:
        formulas = sum(archive.read(name).count(b"<f>") + archive.read(name).count(b"<f ")
                       for name in archive.namelist() if name.startswith("xl/worksheets/"))
    json.dump({"rows": rows, "widths": widths, "formulas": formulas}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])

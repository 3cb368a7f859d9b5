"""Prints the records of a CSV file as Python's csv module reads them, as JSON.

Arguments: the file, the delimiter ("tab" for a tab), the encoding. Lines
without a field are left out, as the importer leaves them out.
"""
import csv
import json
import sys

path, delimiter, encoding = sys.argv[1], sys.argv[2], sys.argv[3]
if delimiter == "tab":
    delimiter = "\t"
with open(path, newline="", encoding=encoding, errors="strict") as handle:
    rows = [row for row in csv.reader(handle, delimiter=delimiter) if row]
json.dump(rows, sys.stdout, ensure_ascii=True)

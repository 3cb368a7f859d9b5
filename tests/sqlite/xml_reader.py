"""Reads an XML data packet with the standard parser and prints its field
names, field types, rows and any character data outside the markup (a packet
has none but white space) as JSON. Text in an encoding the parser cannot read
itself is decoded first (by Python's codec, or by iconv) and parsed as UTF-8."""
import codecs
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

data = open(sys.argv[1], 'rb').read()
encoding = sys.argv[2] if len(sys.argv) > 2 else ''
try:
    root = ET.fromstring(data)
except (ET.ParseError, ValueError, LookupError):
    try:
        text = data.decode(codecs.lookup(encoding).name)
    except (LookupError, UnicodeDecodeError):
        text = subprocess.run(['iconv', '-f', encoding, '-t', 'UTF-8'], input=data,
                              capture_output=True, check=True).stdout.decode('utf-8')
    text = re.sub(r'encoding="[^"]*"', 'encoding="UTF-8"', text, count=1)
    root = ET.fromstring(text.encode('utf-8'))
fields = [f.get('attrname') for f in root.iter('FIELD')]
types = [' '.join(filter(None, (f.get('fieldtype'), f.get('SUBTYPE')))) for f in root.iter('FIELD')]
rows = [dict(r.attrib) for r in root.iter('ROW')]
stray = ''.join((e.text or '') + (e.tail or '') for e in root.iter()).strip(' \t\r\n')
print(json.dumps({'fields': fields, 'types': types, 'rows': rows, 'stray': stray}))

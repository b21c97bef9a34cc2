#!/usr/bin/env python3
"""Writes src/inspect/hmp_items.cpp, the table of what HMP item codes stand
for, from a tab-separated list of codes (code, tech, kind, name, readers).

    tools/hmp_items.py CODES.tsv > src/inspect/hmp_items.cpp

Run once by hand when the list changes; the build never runs it. Where the
readers of the list disagree on a code, the rows chosen below win; the
ammunition of the torpedo launchers on a Clan design follows the rule
"ammunition code = weapon code + 400", which the readers scramble there.
"""
import sys

# (code, tech) -> the readers whose row is kept where rows disagree.
TRUSTED = {
    (0x23, 'any'): 'J1 J2 C1',  # stealth armour; one reader also files it as heavy ferro
    (0x68, 'Clan'): 'J1',
    (0x69, 'Clan'): 'J1',
    (0xCF, 'Clan'): 'J2',
    (0xD5, 'IS'): 'J2',
    (0xD6, 'IS'): 'J2',
    (0xDC, 'IS'): 'J1',
    (0xDD, 'IS'): 'J1',
}

# Codes whose meaning is known on one tech base and only guessed on the other.
FIXED = {
    0x25: ('compact heat sinks (two per slot)', 'laser heat sink or compact heat sinks'),
}

# Clan codes named by the ammunition rule in place of the readers' rows.
BY_AMMUNITION_RULE = range(0x272, 0x278)


def main(path):
    rows = {}
    with open(path, encoding='utf-8') as f:
        next(f)
        for line in f:
            code, tech, kind, name, readers = line.rstrip('\n').split('\t')
            key = (int(code, 16), tech)
            if key[0] in FIXED:
                continue
            if key in TRUSTED and readers != TRUSTED[key]:
                continue
            if key in rows:
                sys.exit(f'{code} {tech}: two rows and no reader trusted')
            rows[key] = name

    # Each code's rows: one for both tech bases, or one for each that knows it.
    table = {}
    for (code, tech), name in rows.items():
        table.setdefault(code, {})[tech] = name
    for code, (inner, clan) in FIXED.items():
        table[code] = {'IS': inner, 'Clan': clan}
    for code in BY_AMMUNITION_RULE:
        weapon = table[code - 400]
        table[code]['Clan'] = weapon.get('Clan', weapon.get('any')) + ' ammunition'

    out = sys.stdout
    out.write('// What each HMP item code stands for on an Inner Sphere and on a Clan\n'
              '// design. Written by tools/hmp_items.py; change the list and run it again\n'
              '// rather than editing the rows.\n'
              '#include "inspect/hmp_items.h"\n\n'
              'namespace {\n\n'
              'enum { BOTH = -1 }; // a row that holds on either tech base\n\n'
              'struct ItemRow {\n'
              '\tuint16_t Code;\n'
              '\tsigned char Tech; // BOTH, TECH_INNER_SPHERE or TECH_CLAN\n'
              '\tconst char *Name;\n'
              '};\n\n'
              '// In the order of the codes; a code that means different items on the two\n'
              '// tech bases has a row for each that knows it.\n'
              'const ItemRow Items[] = {\n')
    techs = {'any': 'BOTH', 'IS': 'TECH_INNER_SPHERE', 'Clan': 'TECH_CLAN'}
    for code in sorted(table):
        for tech in ('any', 'IS', 'Clan'):
            if tech in table[code]:
                name = table[code][tech].replace('"', '\\"')
                out.write(f'        {{0x{code:04X}, {techs[tech]}, "{name}"}},\n')
    out.write('};\n\n'
              'const size_t ItemCount = sizeof Items / sizeof *Items;\n\n'
              '} // namespace\n\n'
              'const char *HmpItemName(uint32_t Code, int Tech)\n'
              '{\n'
              '\tsize_t Low = 0, High = ItemCount;\n'
              '\twhile (Low < High) {\n'
              '\t\tsize_t Mid = (Low + High) / 2;\n'
              '\t\tif (Items[Mid].Code < Code)\n'
              '\t\t\tLow = Mid + 1;\n'
              '\t\telse\n'
              '\t\t\tHigh = Mid;\n'
              '\t}\n'
              '\tfor (; Low < ItemCount && Items[Low].Code == Code; Low++)\n'
              '\t\tif (Items[Low].Tech == BOTH || Items[Low].Tech == Tech)\n'
              '\t\t\treturn Items[Low].Name;\n'
              '\treturn nullptr;\n'
              '}\n')


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit('usage: tools/hmp_items.py CODES.tsv > src/inspect/hmp_items.cpp')
    main(sys.argv[1])

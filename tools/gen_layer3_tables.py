#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes decoder/layer3_tables.cpp (Layer III Huffman lookups, scale-factor bands and
the small Layer III tables) from tools/iso-tables.

Usage: tools/gen_layer3_tables.py ISO_TABLES_DIR > decoder/layer3_tables.cpp

Each Huffman code table becomes a multi-level lookup: the decoder peeks `rootBits`
bits, and an entry either is a leaf (bit 15 set: bits 8..11 the number of bits the
code takes at that level, bits 0..7 the value) or points to a sub-table (bits 4..14 its
offset in the same array, bits 0..3 how many bits it indexes). A code word therefore
consumes exactly its own length, as a bit-by-bit walk of the code tree would."""
import sys

from iso_tables import frequencies_by_version, mpeg25_extension, rows, sections

ROOT_BITS = 8
SUB_BITS = 5


def read_huffman(path):
    tables, current = {}, None
    for row in rows(path):
        if row[0] == 'table':
            number, xlen, ylen, linbits = map(int, row[1:5])
            current = {'xlen': xlen, 'ylen': ylen, 'linbits': linbits, 'codes': [],
                       'same': int(row[6]) if len(row) > 5 and row[5] == 'same-codes-as' else None}
            tables[number] = current
        elif len(row) == 3:  # count-1 table: vwxy length codebits
            current['codes'].append((int(row[0], 2), row[2]))
        else:
            x, y = int(row[0]), int(row[1])
            current['codes'].append(((x << 4) | y, row[3]))
    return tables


def build_lookup(codes):
    """Returns (root bits, entries) of the lookup for a list of (value, codebits)."""
    entries = []

    def level(prefix, bits):
        start = len(entries)
        entries.extend([None] * (1 << bits))
        for j in range(1 << bits):
            path = prefix + format(j, '0%db' % bits)
            leaves = [(v, c) for v, c in codes if path.startswith(c)]
            longer = [c for v, c in codes if c.startswith(path) and len(c) > len(path)]
            if leaves:
                assert len(leaves) == 1 and not longer, 'not a prefix code'
                value, code = leaves[0]
                entries[start + j] = 0x8000 | ((len(code) - len(prefix)) << 8) | value
            else:
                assert longer, 'incomplete code at ' + path
                depth = min(max(len(c) for c in longer) - len(path), SUB_BITS)
                offset = level(path, depth)
                assert offset < 2048
                entries[start + j] = (offset << 4) | depth
        return start

    root = min(max(len(c) for v, c in codes), ROOT_BITS)
    level('', root)
    return root, entries


def emit_array(out, ctype, name, values, per_line=12):
    out.append('const %s %s[%d] = {' % (ctype, name, len(values)))
    for i in range(0, len(values), per_line):
        out.append('    ' + ', '.join(str(v) for v in values[i:i + per_line]) + ',')
    out.append('};')


def emit_huffman(out, tables):
    out.append('namespace {')
    out.append('')
    roots = {}
    for number, table in sorted(tables.items()):
        if table['codes']:
            roots[number], entries = build_lookup(table['codes'])
            out.append('// Table %d (%d codes)' % (number, len(table['codes'])))
            emit_array(out, 'uint16_t', 'kLookup%d' % number,
                       ['0x%04X' % e for e in entries])
    out.append('')
    out.append('}  // namespace')
    out.append('')
    out.append('// ISO/IEC 11172-3 Table 3-B.7: pair tables 0..31, count-1 tables A (32) and B (33).')
    out.append('// {xLength, yLength, linbits, lookup, rootBits}')
    out.append('const HuffmanTable kHuffmanTables[34] = {')
    for number, table in sorted(tables.items()):
        owner = table['same'] if table['same'] is not None else number
        if tables[owner]['codes']:
            lookup, root = 'kLookup%d' % owner, roots[owner]
        else:
            lookup, root = 'nullptr', 0
        out.append('    {%d, %d, %d, %s, %d},  // %d' % (table['xlen'], table['ylen'],
                                                      table['linbits'], lookup, root, number))
    out.append('};')


def emit_bands(out, rows, frequencies):
    bands = {(int(r[0]), r[1]): r[2:] for r in rows}
    out.append('// ISO/IEC 11172-3 Table 3-B.8 and ISO/IEC 13818-3 Table B.2, then the MPEG 2.5')
    out.append('// extension\'s (no standard\'s), by frequencyIndex: first line of each long band')
    out.append('// and 576; of each short band (one window) and 192.')
    out.append('const BandTable kBandTables[%d] = {' % len(frequencies))
    for hz in frequencies:
        out.append('    {{%s},' % ', '.join(bands[(hz, 'long')]))
        out.append('     {%s}},  // %d Hz' % (', '.join(bands[(hz, 'short')]), hz))
    out.append('};')


def emit_misc(out, misc):
    out.append('// Table 3-B.6: pre-emphasis of long bands 0..21.')
    out.append('const uint8_t kPretab[22] = {%s};' % ', '.join(misc['pretab'][0]))
    out.append('')
    out.append('// slen1, slen2 by scalefac_compress (MPEG-1).')
    out.append('const uint8_t kSlen[16][2] = {')
    for row in misc['slen']:
        out.append('    {%s, %s},  // %s' % (row[1], row[2], row[0]))
    out.append('};')
    out.append('')
    out.append('// First long band of each scfsi group, then 21.')
    out.append('const uint8_t kScfsiBands[5] = {%s};' % ', '.join(misc['scfsi_bands'][0]))
    out.append('')
    out.append('// Table 3-B.9: alias-reduction coefficients cs[i] and ca[i].')
    rows = misc['alias_reduction']
    out.append('const float kAliasCs[8] = {%s};' % ', '.join(r[2] + 'f' for r in rows))
    out.append('const float kAliasCa[8] = {%s};' % ', '.join(r[3] + 'f' for r in rows))
    out.append('')
    out.append('// ISO/IEC 13818-3: scale factors per partition by block number and block type number.')
    out.append('const uint8_t kNrOfSfbBlock[6][3][4] = {')
    block = {}
    for row in misc['nr_of_sfb_block']:
        block.setdefault(int(row[0]), {})[int(row[1])] = row[2:]
    for b in range(6):
        out.append('    {%s},' % ', '.join('{%s}' % ', '.join(block[b][t]) for t in range(3)))
    out.append('};')


def main():
    folder = sys.argv[1]
    out = ['// Generated by `tools/gen_layer3_tables.py tools/iso-tables > decoder/layer3_tables.cpp`',
           '// from huffman.txt, scalefactor_bands.txt and layer3_misc.txt, and from',
           '// tools/mpeg25_extension.txt; do not edit.',
           '// SPDX-License-Identifier: MIT',
           '#include "decoder/layer3_tables.h"',
           '']
    emit_huffman(out, read_huffman(folder + '/huffman.txt'))
    out.append('')
    misc = sections(folder + '/layer3_misc.txt')
    extension = mpeg25_extension()
    # By frequencyIndex.
    frequencies = [int(hz) for _, freqs in frequencies_by_version(misc, extension) for hz in freqs]
    emit_bands(out, rows(folder + '/scalefactor_bands.txt') + extension['scalefactor_bands'], frequencies)
    out.append('')
    emit_misc(out, misc)
    print('\n'.join(out))


main()

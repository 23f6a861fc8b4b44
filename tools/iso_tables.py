# SPDX-License-Identifier: MIT
"""Reads the data files of tools/iso-tables: rows of fields after '#' comments,
optionally grouped into [sections]."""
import os


def rows(path):
    return [line.split() for line in open(path) if line.strip() and not line.startswith('#')]


def sections(path):
    result, name = {}, None
    for row in rows(path):
        if row[0].startswith('['):
            name = row[0].strip('[]')
            result[name] = []
        else:
            result[name].append(row)
    return result


def mpeg25_extension():
    """The sections of tools/mpeg25_extension.txt: the MPEG 2.5 tables, no standard's."""
    return sections(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'mpeg25_extension.txt'))


def frequencies_by_version(misc, extension):
    """Each version with the frequencies in Hz of its sampling_frequency 0..2, in the
    order of the decoder's frequency index: MPEG-2, MPEG-1, MPEG 2.5. misc and extension
    are the sections of layer3_misc.txt and of the extension."""
    freqs = {r[0]: r[1:] for r in misc['sampling_frequency_hz'] + extension['sampling_frequency_hz']}
    return [(version, freqs[version]) for version in ('MPEG-2', 'MPEG-1', 'MPEG-2.5')]

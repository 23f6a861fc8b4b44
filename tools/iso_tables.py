# SPDX-License-Identifier: MIT
"""Reads the data files of tools/iso-tables: rows of fields after '#' comments,
optionally grouped into [sections]."""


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

"""Hostile-peer cases: privileges."""

CASES = []

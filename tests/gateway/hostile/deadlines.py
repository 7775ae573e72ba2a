"""Hostile-peer cases: deadlines."""

CASES = []

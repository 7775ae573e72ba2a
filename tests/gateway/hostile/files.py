"""Hostile-peer cases: files."""

CASES = []

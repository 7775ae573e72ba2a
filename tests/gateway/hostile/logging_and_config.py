"""Hostile-peer cases: logging_and_config."""

CASES = []

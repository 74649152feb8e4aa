"""Headless Chromium for the browser checks: finding it, the flags every start takes, and the
exit status that tells ctest a check was skipped."""

from __future__ import annotations

import os
import shutil

BROWSERS = ("chromium", "chromium-browser")
SKIPPED = 77  # ctest's SKIP_RETURN_CODE


def find_browser():
    """The first Chromium on PATH, or None."""
    for name in BROWSERS:
        path = shutil.which(name)
        if path:
            return path
    return None


def browser_or_skip():
    """The Chromium to use; None after saying why the check is skipped."""
    exe = find_browser()
    if exe is None:
        print("SKIPPED: no Chromium (chromium or chromium-browser) is installed", flush=True)
    return exe


def chromium_args(exe, profile, *more):
    """A headless start with a profile of its own, no background connections, and no sandbox only
    where Chromium refuses one (as root)."""
    args = [exe, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            f"--user-data-dir={profile}"]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
    return args + list(more)

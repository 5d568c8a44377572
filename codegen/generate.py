#!/usr/bin/env python3
"""Generates the wrapper sources from api/ into an output folder.

    generate.py --api DIR --out DIR [--stamp FILE]    read, validate, write what changed
    generate.py --api DIR --list                       print the files it would write
    generate.py --api DIR --check                      read and validate only
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vxgen.model import read_api  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser()
    ap.add_argument("--api", required=True)
    ap.add_argument("--out")
    ap.add_argument("--stamp")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args(argv)
    api, files = read_api(args.api)
    if api.errors:
        for e in api.errors:
            sys.stderr.write("error: %s\n" % e)
        sys.stderr.write("%d error(s) in the API description\n" % len(api.errors))
        return 1
    if args.check:
        return 0
    from vxgen import emit
    outputs = emit.plan(api)
    if args.list:
        for rel in outputs:
            print(rel)
        return 0
    if not args.out:
        ap.error("--out is required")
    emit.write_all(api, outputs, args.out)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d types, %d enumerations\n" % (len(api.types), len(api.enums)))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Validates scene and template files against the schema that `ringsquad schema` writes.

usage: validate.py SCHEMA FILE_OR_FOLDER...
Folders are searched for *.json. Prints every error with its file and the path inside the file;
exits 1 when any file does not validate, 2 on bad arguments.
"""
import json
import pathlib
import sys

import jsonschema


def files(args):
    for arg in args:
        path = pathlib.Path(arg)
        if path.is_dir():
            yield from sorted(path.rglob("*.json"))
        else:
            yield path


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    schema = json.loads(pathlib.Path(argv[1]).read_text())
    validator = jsonschema.Draft202012Validator(schema)
    failed = 0
    checked = 0
    for path in files(argv[2:]):
        checked += 1
        try:
            document = json.loads(path.read_text())
        except (OSError, ValueError) as error:
            print(f"{path}: {error}")
            failed += 1
            continue
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
        for error in errors:
            where = "/".join(str(p) for p in error.absolute_path) or "(top)"
            # anyOf/if-then failures hide the useful messages in their sub-errors: an anyOf lists what
            # each of its forms said, anything else gives the best of them.
            detail = error.message
            if error.context and error.validator == "anyOf":
                detail = "none of its forms fits: " + "; ".join(
                    dict.fromkeys(sub.message for sub in error.context))
            elif error.context:
                detail = jsonschema.exceptions.best_match(error.context).message
            print(f"{path}: {where}: {detail}")
        failed += bool(errors)
    print(f"validated {checked} files: {failed} with errors")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

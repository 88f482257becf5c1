#!/usr/bin/env python3
"""Validates command outputs against their JSON schemas.

Arguments: pairs SCHEMA OUTPUT. Prints one line per fault ("OUTPUT: /path:
message") and exits with 1 when an output is no JSON or breaks its schema,
with 0 when every output keeps its schema. A schema that is itself not valid
is a fault too.
"""
import json
import sys

import jsonschema


def reject_constant(name):
    raise ValueError("not a JSON number: " + name)


def main(args):
    if len(args) % 2:
        print("expected pairs of SCHEMA OUTPUT")
        return 2
    faults = 0
    schemas = {}
    for schema_path, output_path in zip(args[0::2], args[1::2]):
        if schema_path not in schemas:
            with open(schema_path, encoding="utf-8") as f:
                schema = json.load(f)
            cls = jsonschema.validators.validator_for(schema)
            try:
                cls.check_schema(schema)
            except jsonschema.exceptions.SchemaError as e:
                print(f"{schema_path}: schema: {e.message}")
                faults += 1
                continue
            schemas[schema_path] = cls(schema)
        validator = schemas.get(schema_path)
        if validator is None:
            continue
        with open(output_path, encoding="utf-8") as f:
            text = f.read()
        try:
            instance = json.loads(text, parse_constant=reject_constant)
        except ValueError as e:
            print(f"{output_path}: no JSON: {e}")
            faults += 1
            continue
        for error in sorted(validator.iter_errors(instance), key=lambda e: [str(p) for p in e.absolute_path]):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{output_path}: /{where}: {error.message}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

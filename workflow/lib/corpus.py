"""What the Snakefile knows about a corpus before any job runs: its checked
config.yaml, its sessions, the held-out split and every file the vocabulary
names. Anything that would make a job run a wrong command or fail for the
whole corpus is refused here, with one message naming the folder or file."""
import os
import random

import yaml
from snakemake.exceptions import WorkflowError
from snakemake.utils import validate

SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "schemas", "corpus-config.schema.yaml")

# Characters that some program or list file of the workflow cannot carry in a
# session name, with the reason given to the user.
REFUSED = [
    (lambda c: c.isspace() or not c.isprintable(), "it holds a blank or a control character, which "
     "separate the fields of the list files that quorral --list and korvid --pool read"),
    (lambda c: c in '"\\', "it holds a double quote or a backslash, which end or escape the pattern of the "
     "session's list in the corpus MLF"),
    (lambda c: c in "*?", "it holds '*' or '?', wildcards in the patterns of the corpus MLF"),
    (lambda c: c in "{}", "it holds a brace, which marks a wildcard in Snakemake's file names"),
]

# Folders of the results that are not sessions.
RESERVED = ["logs", "benchmarks", "held-out"]


def load_config(corpus):
    """The corpus's config.yaml, checked against the schema, defaults filled in."""
    path = os.path.join(corpus, "config.yaml")
    if not os.path.isdir(corpus):
        raise WorkflowError(f"{corpus}: no such corpus folder (make corpus makes the demo corpus in corpus/)")
    try:
        with open(path) as f:
            settings = yaml.safe_load(f)
    except OSError as e:
        raise WorkflowError(f"{path}: cannot read the corpus's settings: {e.strerror}") from None
    except yaml.YAMLError as e:
        raise WorkflowError(f"{path}: not YAML: {e}") from None
    if not isinstance(settings, dict):
        raise WorkflowError(f"{path}: not a mapping of settings (see scripts/corpus-demo's config.yaml)")
    try:
        validate(settings, SCHEMA, set_default=True)
    except WorkflowError as e:
        # The schema's own complaint, where it is, without the schema itself.
        cause = e.__context__
        if not hasattr(cause, "absolute_path"):
            raise WorkflowError(f"{path}: {e}") from None
        where = "".join(f"[{p}]" if isinstance(p, int) else f"{'.' if i else ''}{p}"
                        for i, p in enumerate(cause.absolute_path))
        raise WorkflowError(f"{path}: {where + ': ' if where else ''}{cause.message} "
                            f"(the settings are described in {os.path.normpath(SCHEMA)})") from None
    return settings


def refusal(name):
    """Why a session folder's name cannot be carried, or None."""
    try:
        name.encode("utf-8")
    except UnicodeEncodeError:
        return "it is not UTF-8 text"
    for refused, reason in REFUSED:
        if any(refused(c) for c in name):
            return reason
    return None


def find_sessions(corpus, annotation):
    """The corpus's folders that hold their annotation file, sorted; refused
    names stop the workflow here."""
    sessions = sorted(name for name in os.listdir(corpus)
                      if not name.startswith(".") and os.path.isfile(os.path.join(corpus, annotation.format(session=name))))
    refused = [f"{os.path.join(corpus, name)!r}: refused as a session name: {why}"
               for name in sessions if (why := refusal(name))]
    refused += [f"{os.path.join(corpus, name)!r}: refused as a session name: the results hold a folder of "
                f"that name for the whole corpus" for name in sessions if name in RESERVED]
    if refused:
        raise WorkflowError("\n".join(refused))
    if not sessions:
        raise WorkflowError(f"no sessions in {corpus}/ (a session is a folder holding its annotation file, "
                            f"{annotation} in config.yaml)")
    return sessions


def split_sessions(settings, sessions, path):
    """(tuning sessions, test sessions); without a split every session tunes
    and none is held out."""
    split = settings.get("split")
    if not split:
        return list(sessions), []
    if "test_fraction" in split:
        shuffled = list(sessions)
        random.Random(split["seed"]).shuffle(shuffled)
        count = min(max(round(split["test_fraction"] * len(sessions)), 1), len(sessions) - 1)
        test = set(shuffled[:count])
        return [s for s in sessions if s not in test], [s for s in sessions if s in test]
    unknown = [s for s in split.get("tune", []) + split.get("test", []) if s not in sessions]
    if unknown:
        raise WorkflowError(f"{path}: split: not a session of the corpus: {', '.join(unknown)}")
    tune = split.get("tune", [s for s in sessions if s not in split.get("test", [])])
    test = split.get("test", [s for s in sessions if s not in tune])
    both = [s for s in tune if s in test]
    if both:
        raise WorkflowError(f"{path}: split: both tuning and test session: {', '.join(both)}")
    if not tune or not test:
        raise WorkflowError(f"{path}: split: needs at least one tuning and one test session")
    return [s for s in sessions if s in tune], [s for s in sessions if s in test]


def vocabulary_templates(vocabulary):
    """Every template file the vocabulary names, as korvid finds it: relative
    to the vocabulary's folder unless absolute. An unreadable vocabulary gives
    no templates here; the jobs that read it then fail on it."""
    folder = os.path.dirname(vocabulary)
    templates = []
    try:
        with open(vocabulary) as f:
            lines = f.read().splitlines()
    except (OSError, UnicodeDecodeError):
        return []
    for line in lines:
        fields = line.split("#", 1)[0].split()
        if len(fields) < 2:
            continue
        paths = fields[2:] if is_number(fields[1]) else fields[1:]
        for path in paths:
            full = os.path.normpath(os.path.join(folder, path))
            if full not in templates:
                templates.append(full)
    return templates


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False

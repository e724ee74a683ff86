"""Outputs of the workflow's own scripts: written to a hidden temporary file
beside the target and renamed over it when complete, so that a killed run
leaves either the old file or the new one, never half of one."""
import os
import tempfile


def write_text(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    fd, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path) + ".")
    try:
        with os.fdopen(fd, "w") as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.remove(temporary)
        raise


def temporary_beside(path):
    """A name beside PATH for a writer that needs a file name (matplotlib);
    rename it over PATH with os.replace once written."""
    folder, name = os.path.split(os.path.abspath(path))
    return os.path.join(folder, f".{name}.{os.getpid()}{os.path.splitext(name)[1]}")

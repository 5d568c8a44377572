"""Managed PascalCase names to Python names."""
import re


def _digit_runs(name):
    return len(re.findall(r"[0-9]+", name))


def split_words(name):
    """Split a managed name into words at the boundaries of the naming rule."""
    n = len(name)
    runs = _digit_runs(name)
    words = []
    start = 0
    for i in range(1, n):
        c, p = name[i], name[i - 1]
        nxt = name[i + 1] if i + 1 < n else ""
        cut = False
        if c.isupper() and p.islower():
            cut = True
        elif c.isupper() and nxt.islower() and (p.isupper() or p.isdigit()):
            cut = True
        elif c.isdigit() and p.islower():
            j = i
            while j < n and name[j].isdigit():
                j += 1
            if (j < n and name[j].isupper()) or (j == n and runs > 1):
                cut = True
        if cut:
            words.append(name[start:i])
            start = i
    words.append(name[start:])
    return words


def python_name(name):
    """Methods, properties, static properties, keywords."""
    return "_".join(split_words(name)).lower()


def constant_name(name):
    """Constants and enumeration members."""
    return "_".join(split_words(name)).upper()

"""The stand-in's generated half: one default function per binding."""


def plan(api):
    return []


def files(api):
    return {}

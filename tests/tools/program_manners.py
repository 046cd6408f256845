#!/usr/bin/env python3
"""The manners every program has (registered with game_program() in CMake):

--help prints the usage on stdout and exits 0; --bogus is refused with the usage on stderr and exit 2; an
option that needs a value is refused the same way without one or with an option in its place; none of these
creates anything in the working folder. With --run, a short headless run succeeds, prints none of SDL's
complaints, writes nothing into the working folder and, when it writes files, says where once.

Each run starts in an empty folder of its own, with SDL's driver and runtime-folder variables removed so
that the program has to set what it needs itself.
"""
import argparse
import os
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 120
SDL_COMPLAINTS = ("XDG_RUNTIME_DIR", "ALSA lib", "pulseaudio", "Wayland")


def run(program, args, scratch):
    work = tempfile.mkdtemp(prefix="work-", dir=scratch)
    env = {k: v for k, v in os.environ.items()
           if k not in ("XDG_RUNTIME_DIR", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "DISPLAY", "WAYLAND_DISPLAY")}
    done = subprocess.run([program] + args, cwd=work, env=env, capture_output=True, text=True,
                          timeout=TIMEOUT_SECONDS)
    left = sorted(os.listdir(work))
    return done, left


def check(failures, condition, what, program, args, done):
    if not condition:
        failures.append("%s %s: %s\n  exit code %d\n  stdout: %s\n  stderr: %s" % (
            os.path.basename(program), " ".join(args), what, done.returncode, done.stdout[-600:].strip(),
            done.stderr[-600:].strip()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--value-option")
    parser.add_argument("--run", nargs=argparse.REMAINDER, help="arguments of a short run; {scratch} is "
                        "a folder outside the working folder")
    opts = parser.parse_args()
    program = opts.program
    failures = []
    with tempfile.TemporaryDirectory(prefix="manners-") as scratch:
        done, left = run(program, ["--help"], scratch)
        check(failures, done.returncode == 0, "--help must exit 0", program, ["--help"], done)
        check(failures, "usage" in done.stdout.lower(), "--help must print the usage on stdout", program,
              ["--help"], done)
        check(failures, not left, "created %s in the working folder" % left, program, ["--help"], done)

        refused = [["--bogus"]]
        if opts.value_option:
            refused += [[opts.value_option], [opts.value_option, "--help"]]
        for args in refused:
            done, left = run(program, args, scratch)
            check(failures, done.returncode == 2, "must be refused with exit code 2", program, args, done)
            check(failures, "usage" in done.stderr.lower(), "must print the usage on stderr", program, args,
                  done)
            check(failures, not done.stdout, "must print nothing on stdout", program, args, done)
            check(failures, not left, "created %s in the working folder" % left, program, args, done)

        if opts.run is not None:
            outside = tempfile.mkdtemp(prefix="out-", dir=scratch)
            args = [a.replace("{scratch}", outside) for a in opts.run]
            done, left = run(program, args, scratch)
            check(failures, done.returncode == 0, "the short run must succeed", program, args, done)
            for complaint in SDL_COMPLAINTS:
                check(failures, complaint not in done.stdout + done.stderr,
                      "printed SDL's complaint about %s" % complaint, program, args, done)
            check(failures, not left, "created %s in the working folder" % left, program, args, done)
            if os.listdir(outside):
                check(failures, done.stdout.count(outside) == 1,
                      "must say once that it writes into %s" % outside, program, args, done)

    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

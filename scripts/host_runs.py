"""What the sweeps over the real host share: the jobs it runs on a small sample, each in a folder of its own, and the
checks of what a run left of its inputs and said of its outputs. Imported by scripts/syscall-sweep and
scripts/host-allocation-sweep."""
import hashlib, os, shutil, subprocess

# name: the command, its output inside the output folder, and its options
JOBS = {
    'restore-pts': ('export', 'a.pts', []),
    'export-pts': ('export', 'a.pts', []),
    'export-e57': ('export', 'a.e57', []),
    'export-nbs': ('export', 'a.nbs', []),
    'export-nbp': ('export', 'a.nbp', []),
    'regions-pts': ('regions', 'r', ['--format', 'pts']),
    'regions-e57': ('regions', 'r', ['--format', 'e57']),
    'regions-nbs': ('regions', 'r', ['--format', 'nbs']),
    'regions-nbp': ('regions', 'r', ['--format', 'nbp']),
    'structured-cartesian': ('structured', 'a.e57', ['--grid', 'cartesian']),
    'structured-spherical': ('structured', 'a.e57', ['--grid', 'spherical']),
    'panoramas-png': ('panoramas', 'p', ['--format', 'png']),
    'panoramas-jpeg': ('panoramas', 'p', ['--format', 'jpeg']),
}

# What only bytes can prove.
DAMAGE = ['damaged', 'too short', 'not well-formed', 'cut short', 'not an e57 file', 'no point count']
UNCOUNTED = ': written; its points cannot be counted'


def digest(path):
    return hashlib.sha256(open(path, 'rb').read()).hexdigest() if os.path.exists(path) else None


def digests(folder):
    return {os.path.relpath(os.path.join(root, name), folder): digest(os.path.join(root, name))
            for root, _, files in os.walk(folder) for name in files}


def last_line(ended):
    return (ended.stderr.strip().splitlines() or [''])[-1]


def relative_lines(text, folder):
    return text.replace(folder + os.sep, '').splitlines()


def chosen_jobs(chosen):
    unknown = [name for name in chosen if name not in JOBS]
    if unknown:
        raise SystemExit(f'no job {", ".join(unknown)}; the jobs are {", ".join(JOBS)}')
    return chosen or list(JOBS)


def damage(sample, folder):
    """A copy of the sample whose project has its document flipped in the middle, with a sound backup beside its
    scans."""
    shutil.copytree(sample, folder)
    shutil.copy(os.path.join(folder, 'site.nbp'), os.path.join(folder, 'site Support', 'site.nbp.bk1'))
    with open(os.path.join(folder, 'site.nbp'), 'r+b') as project:
        data = bytearray(project.read())
        data[len(data) // 2] ^= 0xFF
        project.seek(0)
        project.write(data)
    return folder


class Samples:
    """The sound sample of `work`/base and a damaged copy of it, with what their files hold."""

    def __init__(self, host, work):
        self.host, self.work = host, work
        self.base = os.path.join(work, 'base')
        self.sound = digests(self.base)
        self.damaged_base = damage(self.base, os.path.join(work, 'damaged'))
        support = os.path.join(self.damaged_base, 'site Support')
        self.damaged = digest(os.path.join(self.damaged_base, 'site.nbp'))
        self.backup = digest(os.path.join(support, 'site.nbp.bk1'))
        self.scans = {name: digest(os.path.join(support, name)) for name in os.listdir(support)
                      if name.startswith('scan')}

    def prepare(self, folder, job, sample=None):
        """A copy of the job's input, an empty temporary folder and an empty output folder."""
        copy, temporary, output = (os.path.join(folder, part) for part in ('w', 't', 'o'))
        shutil.copytree(sample or (self.damaged_base if job.startswith('restore') else self.base), copy)
        os.makedirs(temporary)
        os.makedirs(output)
        return copy, temporary, output

    def command(self, job, copy, output):
        command, name, options = JOBS[job]
        return [self.host, command, os.path.join(copy, 'site.nbp'), os.path.join(output, name)] + options

    def run(self, job, folder, before=(), environment=None):
        """Runs the job in `folder` behind the words of `before` (strace, say), with its temporary folder there."""
        copy, temporary, output = self.prepare(folder, job)
        ended = subprocess.run(list(before) + self.command(job, copy, output),
                               env=dict(os.environ, TMPDIR=temporary, **(environment or {})),
                               capture_output=True, text=True, timeout=300)
        return copy, temporary, output, ended

    def check_inputs(self, job, copy, refused_removal=False, told=None):
        """Of a sound input, nothing changes and nothing is left beside it. Of the damaged one, its backup and scans
        stay, and at its path is either the damaged file or the backup, with the damaged file kept beside it. With
        `told`, what the host printed, a restore is told with where the damaged file went, and a staged file that stays
        is named."""
        faults = []
        if not job.startswith('restore'):
            now = digests(copy)
            faults += [f'the input {name} changed' for name, value in self.sound.items() if now.get(name) != value]
            faults += [f'left beside the input: {name}' for name in now if name not in self.sound and not refused_removal]
            return faults
        for root, _, files in os.walk(copy):
            faults += [f'staged file left: {name}' for name in files if name.endswith('.part') and not refused_removal
                       and (told is None or os.path.join(root, name) not in told)]
        project = digest(os.path.join(copy, 'site.nbp'))
        if project not in (self.damaged, self.backup):
            faults.append('the project file is ' +
                          ('gone' if project is None else 'neither the damaged file nor the backup'))
        kept = [name for name in os.listdir(os.path.join(copy, 'site Support')) if '.damaged' in name]
        if project == self.backup and not any(digest(os.path.join(copy, 'site Support', name)) == self.damaged
                                              for name in kept):
            faults.append('restored without a copy of the damaged file')
        if told is not None and project == self.backup and not any(
                os.path.join(copy, 'site Support', name) in told for name in kept):
            faults.append('restored without a word of where the damaged file went')
        if digest(os.path.join(copy, 'site Support', 'site.nbp.bk1')) != self.backup:
            faults.append('the backup changed')
        faults += [f'{name} changed' for name, value in self.scans.items()
                   if digest(os.path.join(copy, 'site Support', name)) != value]
        return faults


def named_and_kept(job, said, written):
    """Of the files in the output folder after a failed run: those the host named, among them the file in which the
    structured export keeps the scans it wrote, with the scans in the support folder of a named project."""
    named = [os.path.relpath(line.split(': ')[0], 'o') for line in said]
    kept = [name for name in written if any(name.startswith(project[:-len('.nbp')] + ' Support/')
                                            for project in named if project.endswith('.nbp'))]
    return named, kept


def check_said(said, lines, stderr, reason):
    """After a success, the lines of a run without a fault, each file named once. But a file that cannot be read back
    to count its points is named without its count, and a warning gives the reason; the host may not be able to tell
    which files it wrote, or to write its lines at all, and says why. `reason` is the words of the reason, or a list of
    the ways to say it, compared lower-cased."""
    reasons = [reason] if isinstance(reason, str) else reason
    gives_reason = lambda line: any(words.lower() in line.lower() for words in reasons)
    if 'the standard output cannot be written' in stderr:
        return []
    warnings = [line for line in stderr.splitlines() if line.startswith('nbexport: warning: ')]
    if any('not every file written may be named' in line and gives_reason(line) for line in warnings):
        return []
    faults = []
    names = [line.split(': ')[0] for line in said]
    faults += [f'named twice: {name}' for name in sorted(set(names)) if names.count(name) > 1]
    named = {line.split(': ')[0]: line for line in said}
    for line in lines:
        name = line.split(': ')[0]
        told = named.get(name)
        if told == line:
            continue
        if told != name + UNCOUNTED:
            return faults + [f'said: {said}']
        if not any(name in warning and gives_reason(warning) for warning in warnings):
            faults.append(f'no "{reason}" for the uncounted {name}')
    return faults + ([f'said: {said}'] if len(said) != len(lines) else [])

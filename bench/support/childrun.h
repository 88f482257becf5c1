#pragma once
// Runs a program as a whole process and measures it: wall time and the
// child's peak resident memory (wait4's rusage). The child's address space
// is capped, so a command whose memory grows with the data fails with an
// error instead of taking the machine's memory from everyone else.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

struct ChildRun {
    bool started = false;
    int exitCode = -1;   // -1: killed by a signal (or not started)
    double seconds = 0;  // wall time from fork to exit
    double peakMb = 0;   // maximum resident set size
};

// env: "NAME=value" entries added to the current environment; stdout goes
// to outFile, stderr to errFile (each /dev/null when empty).
inline ChildRun runChild(const QString& program, const QStringList& args, const QStringList& env,
                         const QString& outFile = QString(), const QString& errFile = QString(),
                         long long addressSpaceLimitMb = 4096)
{
    std::vector<QByteArray> argBytes{program.toLocal8Bit()};
    for (const QString& a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is put together before fork: the child only calls
    // what is safe after forking a process with threads.
    std::vector<QByteArray> envBytes;
    for (const QString& e : env)
        envBytes.push_back(e.toLocal8Bit());
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        bool replaced = false;
        for (const QString& mine : env)
            replaced = replaced || entry.startsWith(mine.section(QLatin1Char('='), 0, 0).toLocal8Bit() + '=');
        if (!replaced)
            envBytes.push_back(entry);
    }
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray out = outFile.isEmpty() ? QByteArray("/dev/null") : outFile.toLocal8Bit();
    const QByteArray err = errFile.isEmpty() ? QByteArray("/dev/null") : errFile.toLocal8Bit();

    ChildRun run;
    const auto from = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        const int fd = open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            close(fd);
        }
        const int errFd = open(err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (errFd >= 0) {
            dup2(errFd, STDERR_FILENO);
            close(errFd);
        }
        rlimit cap{rlim_t(addressSpaceLimitMb) << 20, rlim_t(addressSpaceLimitMb) << 20};
        setrlimit(RLIMIT_AS, &cap);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    run.started = true;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    run.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace bench

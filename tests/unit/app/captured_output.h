/*
 * Points the process's two output descriptors at unnamed temporary files, one Stream for each, and
 * reads those files back on request. Working on the descriptors rather than on the FILE objects
 * also catches text written below stdio. Both streams start capturing at construction, can be read
 * while the object lives, and return to the saved descriptors at destruction.
 */
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

// What the code under test writes to standard output and standard error while one lives;
// both go back where they were at its end.
class CapturedOutput
{
public:
    CapturedOutput() : out_(stdout), err_(stderr) {}

    std::string out() { return out_.text(); }
    std::string err() { return err_.text(); }

private:
    class Stream
    {
    public:
        explicit Stream(FILE *stream)
            : stream_(stream), file_(std::tmpfile()), saved_(dup(fileno(stream)))
        {
            // Text buffered earlier belongs to the old target, so it is flushed before the
            // descriptor changes.
            std::fflush(stream_);
            dup2(fileno(file_), fileno(stream_));
        }
        ~Stream()
        {
            std::fflush(stream_);
            dup2(saved_, fileno(stream_));
            close(saved_);
            std::fclose(file_);
        }
        Stream(const Stream &) = delete;
        Stream &operator=(const Stream &) = delete;

        std::string text()
        {
            std::fflush(stream_);
            std::string content;
            char buffer[4096];
            for (off_t at = 0;;) {
                // pread leaves the shared file offset alone, so later output still goes to the end
                // and text() can be called again.
                const ssize_t n = pread(fileno(file_), buffer, sizeof buffer, at);
                if (n <= 0)
                    break;
                content.append(buffer, std::size_t(n));
                at += n;
            }
            return content;
        }

    private:
        FILE *stream_;
        FILE *file_;
        int saved_;
    };

    Stream out_, err_;
};

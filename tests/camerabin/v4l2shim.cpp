// Preloaded into the camerabin tests: answers the V4L2 queries that Qt's
// GStreamer backend makes while it lists cameras, for the FIFO that stands in
// for /dev/video0, so that the node is listed as one camera with one input.
// Every other call goes to the C library unchanged. The frames themselves come
// from the simulated camera's GStreamer element, which never touches the node.

#include <linux/version.h>
#include <linux/videodev2.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

const char cameraNode[] = "/dev/video0";

bool isCameraNode(int fd)
{
    struct stat node, opened;
    return fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode) && stat(cameraNode, &node) == 0
        && node.st_dev == opened.st_dev && node.st_ino == opened.st_ino;
}

template<size_t size>
void copyName(__u8 (&field)[size], const char *name)
{
    std::strncpy(reinterpret_cast<char *>(field), name, size - 1);
}

int queryCapabilities(v4l2_capability *capability)
{
    *capability = {};
    copyName(capability->driver, "skyglass-test");
    copyName(capability->card, "Skyglass test camera");
    copyName(capability->bus_info, "platform:skyglass-test");
    capability->version = KERNEL_VERSION(6, 1, 0);
    capability->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    capability->capabilities = capability->device_caps | V4L2_CAP_DEVICE_CAPS;
    return 0;
}

int enumerateInput(v4l2_input *input)
{
    if (input->index != 0) {
        errno = EINVAL;
        return -1;
    }
    *input = {};
    copyName(input->name, "Camera 1");
    input->type = V4L2_INPUT_TYPE_CAMERA;
    return 0;
}

// As the kernel answers: the argument points to the index.
int selectInput(const int *index)
{
    if (!index) {
        errno = EFAULT;
        return -1;
    }
    if (*index != 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}

int answer(unsigned long request, void *argument)
{
    switch (request) {
    case VIDIOC_QUERYCAP:
        return queryCapabilities(static_cast<v4l2_capability *>(argument));
    case VIDIOC_ENUMINPUT:
        return enumerateInput(static_cast<v4l2_input *>(argument));
    case VIDIOC_S_INPUT:
        return selectInput(static_cast<const int *>(argument));
    default:
        errno = ENOTTY;
        return -1;
    }
}

bool isAnswered(unsigned long request)
{
    return request == VIDIOC_QUERYCAP || request == VIDIOC_ENUMINPUT || request == VIDIOC_S_INPUT;
}

// Loaded into the test alone: the processes it starts, such as GStreamer's
// plugin scanner, run without the preloaded libraries.
__attribute__((constructor)) void keepOutOfChildProcesses()
{
    unsetenv("LD_PRELOAD");
}

} // namespace

extern "C" __attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void *const argument = va_arg(arguments, void *);
    va_end(arguments);

    if (isAnswered(request) && isCameraNode(fd))
        return answer(request, argument);
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return next(fd, request, argument);
}

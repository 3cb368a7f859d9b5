// Writes the shop sample model to the path given as the only argument.
#include "model.h"
#include "model_file.h"
#include "sample_model.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_model <file.da3>\n");
        return 2;
    }
    tessaly::Tmodel model;
    tessaly::BuildSampleModel(model);
    const tessaly::ModelWriteResult result
        = tessaly::WriteModelFile(QString::fromLocal8Bit(argv[1]), model);
    if (!result.written) {
        std::fprintf(stderr, "make_sample_model: %s\n", qPrintable(result.error));
        return 1;
    }
    return 0;
}

#include "dsp/noise_net.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "rnnoise_w2c.h"

// The module's exports and imports carry the one-letter names its packager's
// minifier gave them; the pinned package fixes them:
//   c memory, d constructors, f rnnoise_create(model), g malloc(size),
//   j rnnoise_process_frame(state, out, in) -> voice probability;
//   imports a.a emscripten_resize_heap(size), a.b emscripten_memcpy_big.

// What the module imports: its own memory, for the copy routine.
struct Z_a_instance_t {
    wasm_rt_memory_t *memory;
};

extern "C" {
// Growing the heap would reallocate memory that the audio thread reads; the
// module's initial 16 MB hold the network many times over, so growth is
// refused (its allocator then reports failure instead).
u32 Z_aZ_a(struct Z_a_instance_t *, u32) { return 0; }

void Z_aZ_b(struct Z_a_instance_t *env, u32 dest, u32 src, u32 size) {
    wasm_rt_memory_t *m = env->memory;
    if ((uint64_t)dest + size > m->size || (uint64_t)src + size > m->size) std::abort();
    std::memmove(m->data + dest, m->data + src, size);
}

// A trap is an out-of-bounds access or an unreachable instruction inside
// the module: with frames of a fixed size that is a broken module, not bad
// input.
void OrvalenWasmTrap(wasm_rt_trap_t) { std::abort(); }
}

struct NoiseNet {
    Z_rnnoise_instance_t module;
    Z_a_instance_t env;
    u32 state = 0;   // DenoiseState*, inside the module's memory
    u32 in_at = 0;   // two frame buffers inside the module's memory
    u32 out_at = 0;
};

static std::once_flag g_moduleOnce;

NoiseNet *CreateNoiseNet() {
    // Registers the module's function types, process-wide, once.
    std::call_once(g_moduleOnce, [] {
        wasm_rt_init();
        Z_rnnoise_init_module();
    });
    NoiseNet *net = new (std::nothrow) NoiseNet();
    if (!net) return nullptr;
    // The runtime's allocation of the linear memory aborts when it fails;
    // check first that 16 MB are there, so that a full memory is a plain
    // failure here.
    void *probe = std::malloc(16u << 20);
    if (!probe) {
        delete net;
        return nullptr;
    }
    std::free(probe);
    Z_rnnoise_instantiate(&net->module, &net->env);
    net->env.memory = Z_rnnoiseZ_c(&net->module);
    Z_rnnoiseZ_d(&net->module);
    net->state = Z_rnnoiseZ_f(&net->module, 0);
    u32 buffers = Z_rnnoiseZ_g(&net->module, 2u * kNoiseNetFrame * sizeof(float));
    if (net->state == 0 || buffers == 0) {
        DestroyNoiseNet(net);
        return nullptr;
    }
    net->in_at = buffers;
    net->out_at = buffers + kNoiseNetFrame * sizeof(float);
    return net;
}

void DestroyNoiseNet(NoiseNet *net) {
    if (!net) return;
    Z_rnnoise_free(&net->module);
    delete net;
}

float RunNoiseNet(NoiseNet *net, const float *in, float *out) {
    uint8_t *mem = net->env.memory->data;
    std::memcpy(mem + net->in_at, in, kNoiseNetFrame * sizeof(float));
    float vad = Z_rnnoiseZ_j(&net->module, net->state, net->out_at, net->in_at);
    std::memcpy(out, mem + net->out_at, kNoiseNetFrame * sizeof(float));
    return vad;
}


/* The entry point under qemu-arm: the stack is qemu's, .data loaded and
 * .bss cleared by its loader, so only main is left to call. In C, which
 * may call main. */
int main(void);
void device_finish(int status);

void _start(void) {
    device_finish(main());
}

// web/asyncify_only.py on a small module: the functions that can be on the stack at a wait are
// listed, through direct calls, vtable calls, the callee of invoke_* and std::function; what
// only a C library calls indirectly, an invoke_* of a quiet function, a merged function handed
// a quiet one and a call of a quiet one through the table are not.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// Table: 1 Device::wait (in a vtable), 2 quiet (its address taken), 3 waits_too (only invoked).
const module = String.raw`(module
 (type $i32_=>_none (func (param i32)))
 (import "a" "a" (func $lab_page_next_key (param f64 i32 i32) (result i32)))
 (import "a" "b" (func $invoke_vi (param i32 i32)))
 (memory 1)
 (table 4 4 funcref)
 (elem (i32.const 1) $Device::wait\28int\29 $quiet\28int\29 $waits_too\28int\29)
 (data (i32.const 1024) "\00\00\00\00\10\04\00\00\01\00\00\00\00\00\00\00\18\04\00\00N3con6DeviceE\00")
 (export "main" (func $main))
 (func $Device::wait\28int\29 (param $0 i32)
  (drop (call $lab_page_next_key (f64.const 0) (i32.const 0) (i32.const 0))))
 (func $Device::wait\28int\29.1 (param $0 i32)
  (drop (call $lab_page_next_key (f64.const 0) (i32.const 0) (i32.const 0))))
 (func $quiet\28int\29 (param $0 i32))
 (func $waits_too\28int\29 (param $0 i32) (call $Device::wait\28int\29 (local.get $0)))
 (func $Console::wait_key\28\29 (param $0 i32)
  (call_indirect (type $i32_=>_none) (local.get $0) (i32.load (i32.load (local.get $0)))))
 (func $safe_call\28int\29 (param $0 i32) (call $invoke_vi (i32.const 3) (local.get $0)))
 (func $quiet_call\28int\29 (param $0 i32) (call $invoke_vi (i32.const 2) (local.get $0)))
 (func $printf_core (param $0 i32)
  (call_indirect (type $i32_=>_none) (local.get $0) (i32.load (local.get $0))))
 (func $std::__2::vector<int>::push_back\28int\29 (param $0 i32)
  (call_indirect (type $i32_=>_none) (local.get $0) (i32.load (local.get $0))))
 (func $std::__2::function<void\20\28\29>::operator\28\29\28\29\20const (param $0 i32)
  (call_indirect (type $i32_=>_none) (local.get $0) (i32.load (local.get $0))))
 (func $byn$mgfn-shared$f\28\29 (param $0 i32) (param $1 i32)
  (call_indirect (type $i32_=>_none) (local.get $0) (local.get $1)))
 (func $f\28\29 (param $0 i32) (call $byn$mgfn-shared$f\28\29 (local.get $0) (i32.const 2)))
 (func $through_table\28int\29 (param $0 i32)
  (call_indirect (type $i32_=>_none) (local.get $0) (i32.const 2)))
 (func $main (result i32)
  (call $Console::wait_key\28\29 (i32.const 0))
  (call $quiet_call\28int\29 (i32.const 0))
  (call $f\28\29 (i32.const 0))
  (call $through_table\28int\29 (i32.const 0))
  (i32.const 0))
)`;

test('the functions that can wait, and only they', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lab-asyncify-'));
  fs.writeFileSync(path.join(dir, 'page.wat'), module);
  execFileSync('wasm-as', ['-g', path.join(dir, 'page.wat'), '-o', path.join(dir, 'page.wasm')]);
  fs.writeFileSync(path.join(dir, 'page.js'), 'function __asyncjs__lab_page_next_key(t,x,n){}');
  execFileSync('python3', [path.join(root, 'web', 'asyncify_only.py'), path.join(dir, 'page.wasm'),
                           path.join(dir, 'page.js'), path.join(dir, 'list')]);
  const list = fs.readFileSync(path.join(dir, 'list'), 'utf8').split('\n').filter(Boolean).sort();
  assert.deepEqual(list, [
    'Console::wait_key()', 'Device::wait(int)', 'Device::wait(int)*1', 'main', 'safe_call(int)',
    'std::__2::function<void ()>::operator()() const', 'waits_too(int)',
  ].sort());
  fs.rmSync(dir, { recursive: true });
});

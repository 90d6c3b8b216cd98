import { v } from './07_sync_throw_after_await.dep_leaf.mjs';
print('mid runs once with', v);
throw new TypeError('mid failed');
